#pragma once

#include "Foundation/Factory/Factory.h"
#include "Foundation/tessel/pool.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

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
        // Blocks as aligned as T asks, and never less than the pools' usual 16 bytes. A type
        // aligned beyond that (to a cache line) keeps its free blocks in a stack of addresses:
        // a link behind the block would add a line to every slot, which making and ending the
        // object would touch too, and the blocks handed out next are known without reading
        // them, so their lines are asked for ahead of making their objects.
        static constexpr bool s_lined = alignof( T ) > tessel::pool_alignment;

        // A type whose objects leave some of their lines unset when made (built on first use)
        // names them, a bit per line, as `static constexpr std::uint64_t s_linesUnsetOnMake`:
        // they are not asked for ahead of making one.
        template<class U, class = void>
        struct LinesUnsetOnMake
        {
            static constexpr std::uint64_t value = 0;
        };

        template<class U>
        struct LinesUnsetOnMake<U, std::void_t<decltype(U::s_linesUnsetOnMake)>>
        {
            static constexpr std::uint64_t value = U::s_linesUnsetOnMake;
        };

        typedef tessel::pool<sizeof( T ), N, (s_lined == true ? alignof( T ) : tessel::pool_alignment), s_lined, LinesUnsetOnMake<T>::value> pool_type;

    public:
        FactoryPool() noexcept = default;

        // Runs no object destructor: every object holds a reference, so none is left by now.
        ~FactoryPool() override = default;

    public:
        // createObject as a T, with no call between: for owners that know the pool's type and
        // make its objects by the thousand.
        T * makeObject()
        {
            return this->createWith_( [this]()
            {
                return this->construct_();
            } );
        }

    public:
        void destroyObjects( Factorable * const * _objects, std::uint32_t _count ) override
        {
            if constexpr( Factorable::endsPlainly<T>() == false )
            {
                Factory::destroyObjects( _objects, _count );
            }
            else
            {
                if( _count == 0 )
                {
                    return;
                }

                for( std::uint32_t index = 0; index != _count; ++index )
                {
                    Factorable * object = _objects[index];

                    if( m_listener != nullptr )
                    {
                        m_listener->onFactoryDestroyObject( object );
                    }

                    this->FactoryPool::_destroyObject( object );

                    --m_count;
                }

                // Each object held one reference: only the last could have been the factory's.
                m_reference -= _count;

                if( m_reference == 0 )
                {
                    this->destroy();
                }
            }
        }

    protected:
        Factorable * _createObject() override
        {
            // Where Factorable is not T's first base, this is not the block's address.
            return this->construct_();
        }

        T * construct_()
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

            return object;
        }

        void _destroyObject( Factorable * _object ) override
        {
            T * object = static_cast<T *>(_object);

            // Made here as a T and nothing else: its destructor is called directly.
            object->T::~T();

            m_pool.free_block( object );
        }

    protected:
        pool_type m_pool;
    };
}
