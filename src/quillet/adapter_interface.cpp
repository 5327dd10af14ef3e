/*
 * Sends every adapter allocation through the pooled allocator and gives the abstract base its
 * destructor outside the header.
 */
#include "quillet/adapter_interface.h"

#include "quillet/pooled.h"

#include <new>

namespace quillet
{
    adapter_interface::~adapter_interface() = default;

    void * adapter_interface::operator new( std::size_t _size )
    {
        return pooled_allocate( _size );
    }

    void adapter_interface::operator delete( void * _ptr, std::size_t )
    {
        pooled_release( _ptr );
    }
}
