#pragma once

#include "Foundation/Factory/Factory.h"
#include "Foundation/tessel/pool.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Tavik
{
    // Makes objects of T in chunks of N, one heap allocation per chunk. Returned objects are
    // reused last in, first out; chunks go back only when the pool itself is destroyed, which
    // the objects' references on it hold off until the last one is back.
    template<class T, std::uint32_t N>
    class FactoryPool
        : public Factory
    {
        static_assert( N != 0, "a chunk holds at least one object" );

    public:
        // Blocks as aligned as T asks, and never less than the pools' usual 16 bytes.
        typedef tessel::pool<sizeof( T ), N, (alignof( T ) > tessel::pool_alignment ? alignof( T ) : tessel::pool_alignment)> pool_type;

    public:
        FactoryPool() noexcept = default;

        // Runs no object destructor: every object holds a reference, so none is left by now.
        ~FactoryPool() override = default;

    protected:
        Factorable * _createObject() override
        {
            void * block = m_pool.alloc_block();

            T * object;

            try
            {
                object = ::new( block ) T();
            }
            catch( ... )
            {
                m_pool.free_block( block );

                throw;
            }

            // Where Factorable is not T's first base, this is not the block's address.
            return object;
        }

        void _destroyObject( Factorable * _object ) override
        {
            T * object = static_cast<T *>(_object);

            object->~T();

            m_pool.free_block( object );
        }

    protected:
        pool_type m_pool;
    };
}
