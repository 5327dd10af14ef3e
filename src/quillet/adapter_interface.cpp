#include "quillet/adapter_interface.h"

#include "Foundation/tessel/allocator.h"

#include <new>

namespace quillet
{
    adapter_interface::~adapter_interface() = default;

    void * adapter_interface::operator new( std::size_t _size )
    {
        void * memory = tessel_malloc( _size );

        if( memory == nullptr )
        {
            throw std::bad_alloc();
        }

        return memory;
    }

    void adapter_interface::operator delete( void * _ptr, std::size_t )
    {
        tessel_free( _ptr );
    }
}
