/*
 * Standard containers get their storage from tessel_malloc and return it through tessel_free, and
 * a failed request throws the way operator new does. The allocator holds no state, so all
 * instances compare equal. Memory from one instance may be freed by any other, including a copy
 * rebound to another element type.
 */
#pragma once

#include "Foundation/tessel/allocator.h"

#include <cstddef>
#include <new>

namespace tessel
{
    // Standard-library allocator over the engine's pooled allocator: every engine container and
    // string takes its storage from tessel_malloc.
    template<class T>
    class stl_allocator
    {
    public:
        typedef T value_type;

        stl_allocator() noexcept = default;

        // Rebinding copies nothing, because there is no state to carry over.
        template<class U>
        stl_allocator( const stl_allocator<U> & ) noexcept
        {
        }

        T * allocate( std::size_t _count )
        {
            // Checked before multiplying, so the byte count cannot wrap: for an 8-byte T, any
            // count above SIZE_MAX / 8 throws instead of asking for a small block.
            if( _count > static_cast<std::size_t>(-1) / sizeof( T ) )
            {
                throw std::bad_array_new_length();
            }

            void * p = tessel_malloc( _count * sizeof( T ) );
            if( p == nullptr )
            {
                throw std::bad_alloc();
            }

            return static_cast<T *>(p);
        }

        // The size is ignored because tessel_free needs only the pointer.
        void deallocate( T * _ptr, std::size_t ) noexcept
        {
            tessel_free( _ptr );
        }

        template<class U>
        bool operator == ( const stl_allocator<U> & ) const noexcept
        {
            return true;
        }

        template<class U>
        bool operator != ( const stl_allocator<U> & ) const noexcept
        {
            return false;
        }
    };
}
