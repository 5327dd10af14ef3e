/*
 * Tests the tessel allocator. Requests up to 800 bytes are served from size classes, each block
 * carrying a header and each class growing by whole chunks. Larger requests become heap blocks
 * whose header counts toward global use. The tests check class choice, alignment, reuse order,
 * realloc and calloc rules, capacity bounds, the per-class memory report and the lock callbacks.
 * Blocks freed in one test can be handed out in the next, so tests compare differences in use
 * rather than absolute values.
 */
#include "Foundation/tessel/allocator.h"
#include "Foundation/tessel/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    tessel_memoryinfo classRow( std::uint32_t _index )
    {
        // The report fills nothing unless it is given a row for every class, so the full array is
        // always passed.
        tessel_memoryinfo rows[tessel::allocator_class_count];
        EXPECT_EQ( tessel_allocator_memoryinfo( rows, tessel::allocator_class_count ), tessel::allocator_class_count );
        return rows[_index];
    }

    bool aligned16( const void * _p )
    {
        return (reinterpret_cast<std::uintptr_t>(_p) & 15) == 0;
    }
}

TEST( Allocator, RequestsGoToTheFirstClassThatHoldsThem )
{
    struct Case { std::size_t request; std::uint32_t expectedClass; };
    // Each class covers sizes above the previous class's capacity up to its own: 1 to 4 in class
    // 0, 5 to 8 in class 1 and 9 to 16 in class 2. Above 800 the class index equals
    // allocator_class_count, which marks a heap block.
    const Case cases[] = {
        {0, 0}, {1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {21, 4}, {29, 6},
        {36, 6}, {37, 7}, {100, 11}, {144, 12}, {145, 13}, {497, 18}, {613, 19}, {800, 19},
        {801, tessel::allocator_class_count}, {100000, tessel::allocator_class_count}
    };

    for( const Case & c : cases )
    {
        void * p = tessel_malloc( c.request );
        ASSERT_NE( p, nullptr ) << c.request;
        EXPECT_EQ( tessel::allocator_block_class( p ), c.expectedClass ) << c.request;
        EXPECT_TRUE( aligned16( p ) ) << c.request;
        // Writing the whole request shows that every requested byte is usable.
        std::memset( p, 0xAB, c.request );
        tessel_free( p );
    }
}

TEST( Allocator, HeapBlocksCountTheirHeaderInGlobalUse )
{
    std::size_t before = tessel_allocator_globalmemoryuse();

    void * p = tessel_malloc( 801 );
    // 801 is rounded up to 804, and the header is added.
    EXPECT_EQ( tessel_allocator_globalmemoryuse() - before, 804 + tessel::allocator_header_size );

    p = tessel_realloc( p, 2000 );
    ASSERT_NE( p, nullptr );
    EXPECT_EQ( tessel_allocator_globalmemoryuse() - before, 2000 + tessel::allocator_header_size );

    // Shrinking far below the pooled limit keeps it a heap block, whose header never reads
    // as a class index.
    p = tessel_realloc( p, 1 );
    ASSERT_NE( p, nullptr );
    EXPECT_EQ( tessel::allocator_block_class( p ), tessel::allocator_class_count );
    // Global use follows the new size: 1 rounded up to 4, plus the header.
    EXPECT_EQ( tessel_allocator_globalmemoryuse() - before, 4 + tessel::allocator_header_size );

    tessel_free( p );
    EXPECT_EQ( tessel_allocator_globalmemoryuse(), before );
}

TEST( Allocator, FreeBlocksAreReusedLastInFirstOut )
{
    void * a = tessel_malloc( 600 );
    void * b = tessel_malloc( 600 );
    tessel_free( a );
    tessel_free( b );

    // 590 and 600 share a class, and the block freed last, b, is handed out first.
    void * c = tessel_malloc( 590 );
    void * d = tessel_malloc( 600 );
    EXPECT_EQ( c, b );
    EXPECT_EQ( d, a );
    tessel_free( c );
    tessel_free( d );
}

TEST( Allocator, ReallocKeepsBlocksThatStillFit )
{
    char * p = static_cast<char *>(tessel_malloc( 30 ));
    // 30 lands in class 6, which holds up to 36, so growing to 36 and shrinking to 2 both keep the
    // block and its class.
    EXPECT_EQ( tessel_realloc( p, 36 ), p );
    EXPECT_EQ( tessel_realloc( p, 2 ), p );
    EXPECT_EQ( tessel::allocator_block_class( p ), 6u );
    tessel_free( p );
}

TEST( Allocator, ReallocGrowingCopiesTheWholeOldBlock )
{
    unsigned char * p = static_cast<unsigned char *>(tessel_malloc( 16 ));
    for( int i = 0; i != 16; ++i ) p[i] = static_cast<unsigned char>(i + 1);

    std::uint32_t before = classRow( 2 ).block_count;
    unsigned char * q = static_cast<unsigned char *>(tessel_realloc( p, 17 ));
    ASSERT_NE( q, p );
    EXPECT_EQ( tessel::allocator_block_class( q ), 3u );
    // The old block went back to class 2, so its count drops by one.
    EXPECT_EQ( classRow( 2 ).block_count, before - 1 );
    for( int i = 0; i != 16; ++i ) EXPECT_EQ( q[i], i + 1 );

    // Growing a pooled block into a heap block keeps the data too.
    unsigned char * h = static_cast<unsigned char *>(tessel_realloc( q, 5000 ));
    EXPECT_EQ( tessel::allocator_block_class( h ), tessel::allocator_class_count );
    for( int i = 0; i != 16; ++i ) EXPECT_EQ( h[i], i + 1 );
    tessel_free( h );
}

TEST( Allocator, ReallocOfNullAllocatesAndToZeroReleases )
{
    std::size_t use = tessel_allocator_memoryuse();
    void * p = tessel_realloc( nullptr, 10 );
    ASSERT_NE( p, nullptr );
    EXPECT_GT( tessel_allocator_memoryuse(), use );
    // Size zero frees the block and returns null, and use returns to where it started.
    EXPECT_EQ( tessel_realloc( p, 0 ), nullptr );
    EXPECT_EQ( tessel_allocator_memoryuse(), use );
}

TEST( Allocator, CallocZeroesTheRequestAndRefusesOverflow )
{
    unsigned char * p = static_cast<unsigned char *>(tessel_malloc( 40 ));
    std::memset( p, 0xFF, 40 );
    tessel_free( p );

    unsigned char * z = static_cast<unsigned char *>(tessel_calloc( 10, 4 ));
    // calloc of 10 * 4 = 40 bytes gets back the block just freed, still full of 0xFF, so the zero
    // check below sees real clearing.
    ASSERT_EQ( z, p );
    for( int i = 0; i != 40; ++i ) EXPECT_EQ( z[i], 0 );
    tessel_free( z );

    // (max / 2) * 3 does not fit in size_t, and a request near max leaves no room for a header;
    // both give null.
    EXPECT_EQ( tessel_calloc( static_cast<std::size_t>(-1) / 2, 3 ), nullptr );
    EXPECT_EQ( tessel_malloc( static_cast<std::size_t>(-1) - 2 ), nullptr );
}

TEST( Allocator, BoundIsTheFirstCapacityAboveTheRequest )
{
    struct Case { std::size_t n; std::size_t bound; };
    // The bound is the smallest capacity strictly above n, so a request equal to a capacity moves
    // up: 4 gives 8 and 612 gives 800. From 800 on the bound is the size plus a header, as for a
    // heap block.
    const Case cases[] = {
        {0, 4}, {3, 4}, {4, 8}, {7, 8}, {8, 16}, {15, 16}, {19, 20}, {35, 36}, {611, 612}, {612, 800},
        {799, 800}, {800, 800 + tessel::allocator_header_size}, {5000, 5000 + tessel::allocator_header_size}
    };
    for( const Case & c : cases )
    {
        EXPECT_EQ( tessel_allocator_bound( c.n ), c.bound ) << c.n;
    }
}

TEST( Allocator, MemoryInfoNeedsRoomForEveryClass )
{
    tessel_memoryinfo rows[tessel::allocator_class_count];
    // One row short gives 0.
    EXPECT_EQ( tessel_allocator_memoryinfo( rows, tessel::allocator_class_count - 1 ), 0u );
    EXPECT_EQ( tessel_allocator_memoryinfo( rows, tessel::allocator_class_count ), tessel::allocator_class_count );
    EXPECT_EQ( rows[0].chunk_blocks, 128u );
    EXPECT_EQ( rows[1].chunk_blocks, 2048u );
    EXPECT_EQ( rows[19].chunk_blocks, 64u );
    EXPECT_EQ( rows[19].block_size, 800 + tessel::allocator_header_size );
}

TEST( Allocator, MemoryUseReturnsAfterReleaseWhileChunksStay )
{
    std::size_t use = tessel_allocator_memoryuse();
    void * p = tessel_malloc( 24 );
    // Use counts the exact request plus the header, not the class capacity.
    EXPECT_EQ( tessel_allocator_memoryuse() - use, 24 + tessel::allocator_header_size );
    tessel_free( p );
    EXPECT_EQ( tessel_allocator_memoryuse(), use );

    tessel_memoryinfo row = classRow( 4 );
    // The chunk that served the block stays after the free.
    EXPECT_GE( row.chunk_count, 1u );
}

TEST( Allocator, LockCallbacksAreBalanced )
{
    struct Counter { int locks = 0; int unlocks = 0; } counter;
    tessel_allocator_threadsafe( &counter,
        []( void * _u ) { ++static_cast<Counter *>(_u)->locks; },
        []( void * _u ) { ++static_cast<Counter *>(_u)->unlocks; } );

    void * p = tessel_malloc( 10 );
    p = tessel_realloc( p, 8 );      // fits: no lock
    p = tessel_realloc( p, 100 );    // moves: one lock
    tessel_free( p );
    tessel_free( nullptr );
    void * z = tessel_calloc( 2, 2 );
    tessel_free( z );

    // The callbacks are cleared before the local counter goes out of scope, so later allocations
    // never call them with a dangling pointer.
    tessel_allocator_threadsafe( nullptr, nullptr, nullptr );

    EXPECT_EQ( counter.locks, 6 );
    EXPECT_EQ( counter.unlocks, counter.locks );
}

TEST( Allocator, EachClassGrowsByWholeChunksHandingOutTheirLastBlockFirst )
{
    tessel_memoryinfo rows[tessel::allocator_class_count];
    ASSERT_EQ( tessel_allocator_memoryinfo( rows, tessel::allocator_class_count ), tessel::allocator_class_count );

    for( std::uint32_t index = 0; index != tessel::allocator_class_count; ++index )
    {
        SCOPED_TRACE( index );

        // Requests the class's own table size. Each block slot holds the header, that size and a
        // pointer, aligned up by the pool.
        const std::size_t request = tessel::s[index];
        const std::uint32_t chunkBlocks = rows[index].chunk_blocks;
        const std::ptrdiff_t slot = static_cast<std::ptrdiff_t>(tessel::pool_align_up( tessel::allocator_header_size + tessel::s[index] + sizeof( void * ) ));

        std::vector<void *> held;

        // Use up whatever the class has free, until the next block comes with a new chunk.
        const std::uint32_t chunks = classRow( index ).chunk_count;
        // Allocates until the class's chunk count rises; the block that caused the rise is the
        // first one taken from the new chunk.
        while( classRow( index ).chunk_count == chunks )
        {
            held.push_back( tessel_malloc( request ) );
            ASSERT_EQ( tessel::allocator_block_class( held.back() ), index );
        }

        // The new chunk's last block came first, the one before it follows.
        unsigned char * last = static_cast<unsigned char *>(held.back());
        held.push_back( tessel_malloc( request ) );
        // Blocks come from the chunk's end downward, one slot apart.
        EXPECT_EQ( last - static_cast<unsigned char *>(held.back()), slot );

        // The chunk holds as many blocks as the memory report says, no more.
        for( std::uint32_t count = 2; count != chunkBlocks; ++count )
        {
            held.push_back( tessel_malloc( request ) );
        }
        EXPECT_EQ( classRow( index ).chunk_count, chunks + 1 );
        // After chunkBlocks blocks from this chunk, the newest lies chunkBlocks - 1 slots below
        // the first, and no further chunk was added; one more request opens another.
        EXPECT_EQ( last - static_cast<unsigned char *>(held.back()), slot * (chunkBlocks - 1) );

        held.push_back( tessel_malloc( request ) );
        EXPECT_EQ( classRow( index ).chunk_count, chunks + 2 );

        // Freeing everything returns the blocks for the next class's pass and for later tests.
        for( void * p : held )
        {
            tessel_free( p );
        }
    }
}
