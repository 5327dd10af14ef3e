#pragma once

#include <cstddef>
#include <cstdint>

namespace Ledgrin
{
    // Every record of a metadata tree comes from the engine's pooled allocator.
    void * metadata_malloc( std::size_t _size );
    void metadata_free( void * _memory );

    // An array of _count elements of _size bytes with its count kept in front of the elements.
    // The front is as wide as the strictest alignment, so that records holding pointers stay
    // aligned. Null when the size would not fit in memory.
    void * metadata_malloc_array( std::uint32_t _count, std::size_t _size );
    void metadata_free_array( void * _memory );

    // The count that metadata_malloc_array kept in front of the elements.
    std::uint32_t metadata_array_count( const void * _memory );
}
