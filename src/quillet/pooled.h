#pragma once

#include "Foundation/tessel/allocator.h"

#include <cstddef>
#include <new>

namespace quillet
{
    // The library's own objects (casts, adapters, scopes) live on the pooled allocator.
    inline void * pooled_allocate( std::size_t _size )
    {
        void * memory = tessel_malloc( _size );

        if( memory == nullptr )
        {
            throw std::bad_alloc();
        }

        return memory;
    }

    inline void pooled_release( void * _ptr )
    {
        tessel_free( _ptr );
    }
}
