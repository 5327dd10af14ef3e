/*
 * Wraps the tessel allocator for single records and for counted arrays. An array's element count
 * sits in a front block ahead of the elements, so freeing and counting step back from the element
 * pointer.
 */
#include "Resources/Ledgrin/MetadataAllocator.h"

#include "Foundation/tessel/allocator.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace Ledgrin
{
    namespace
    {
        constexpr std::size_t s_arrayFront = alignof( std::max_align_t );

        unsigned char * s_front( const void * _memory )
        {
            return static_cast<unsigned char *>(const_cast<void *>(_memory)) - s_arrayFront;
        }
    }

    void * metadata_malloc( std::size_t _size )
    {
        return tessel_malloc( _size );
    }

    void metadata_free( void * _memory )
    {
        tessel_free( _memory );
    }

    void * metadata_malloc_array( std::uint32_t _count, std::size_t _size )
    {
        // Rejects any count whose elements plus front would pass the size limit; a zero size skips
        // the check and allocates only the front.
        if( _size != 0 && _count > (std::numeric_limits<std::size_t>::max() - s_arrayFront) / _size )
        {
            return nullptr;
        }

        unsigned char * memory = static_cast<unsigned char *>(tessel_malloc( s_arrayFront + _count * _size ));

        if( memory == nullptr )
        {
            return nullptr;
        }

        // memcpy writes the count into raw bytes without a typed store through the unsigned char
        // pointer.
        std::memcpy( memory, &_count, sizeof( _count ) );

        return memory + s_arrayFront;
    }

    void metadata_free_array( void * _memory )
    {
        if( _memory == nullptr )
        {
            return;
        }

        tessel_free( s_front( _memory ) );
    }

    // Valid only for pointers returned by metadata_malloc_array, since it reads the front block
    // ahead of them.
    std::uint32_t metadata_array_count( const void * _memory )
    {
        std::uint32_t count;
        std::memcpy( &count, s_front( _memory ), sizeof( count ) );

        return count;
    }
}
