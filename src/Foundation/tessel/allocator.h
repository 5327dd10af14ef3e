#pragma once

#include <cstddef>
#include <cstdint>

// The engine's allocator for small blocks: 20 size classes up to 800 usable bytes, larger
// requests from the heap. It keeps no lock of its own; the thread service installs lock
// callbacks while worker threads run.

extern "C"
{
    struct tessel_memoryinfo
    {
        std::uint32_t block_size;
        std::uint32_t chunk_count;
        std::uint32_t block_count;
        std::uint32_t chunk_blocks;
    };

    typedef void (*tessel_lock_callback)(void * _user);

    void * tessel_malloc( std::size_t _size );
    void tessel_free( void * _ptr );
    void * tessel_realloc( void * _ptr, std::size_t _size );
    void * tessel_calloc( std::size_t _count, std::size_t _size );

    std::size_t tessel_allocator_bound( std::size_t _size );
    std::size_t tessel_allocator_memoryuse();
    std::size_t tessel_allocator_globalmemoryuse();
    std::size_t tessel_allocator_memoryinfo( tessel_memoryinfo * _rows, std::size_t _capacity );
    void tessel_allocator_threadsafe( void * _user, tessel_lock_callback _lock, tessel_lock_callback _unlock );
}

namespace tessel
{
    constexpr std::uint32_t allocator_class_count = 20;
    constexpr std::uint32_t allocator_max_pooled = 800;

    // Bytes in front of every block's data. Wider than the value it holds, so that data stays
    // 16-byte aligned.
    constexpr std::size_t allocator_header_size = 16;

    // Usable bytes of each size class, in class order.
    extern const std::uint32_t s[allocator_class_count];

    // Size class of a live block, or allocator_class_count for a heap block. For tests and reports.
    std::uint32_t allocator_block_class( const void * _ptr );

    // The size class that a request of _size bytes goes to, or allocator_class_count for the heap.
    std::uint32_t allocator_class_of( std::size_t _size );
}
