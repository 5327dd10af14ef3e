/*
 * Tests for tessel::pool, a fixed-size block allocator that gets memory in chunks of ChunkCount
 * slots and grows by one chunk whenever none is free. A new chunk hands out its slots from the
 * last one down, and a freed block is the next one handed out. Chunks are linked newest first
 * through a pointer at the start of each chunk, and release drops them all. ProbedPool derives
 * from the pool only to read that chunk list head and each chunk's link.
 */
#include "Foundation/tessel/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace
{
    // Reads the chunk list behind a pool.
    template<std::size_t BlockSize, std::size_t ChunkCount>
    class ProbedPool
        : public tessel::pool<BlockSize, ChunkCount>
    {
    public:
        // Null until the first allocation creates a chunk.
        unsigned char * head() const { return this->m_chunks; }

        static unsigned char * s_linkOf( unsigned char * _chunk )
        {
            // Reads the pointer-sized word at the start of a chunk. For the oldest chunk it is
            // null, since nothing older exists.
            return *reinterpret_cast<unsigned char **>(_chunk);
        }
    };
}

TEST( Pool, HandsOutTheLastBlockOfAChunkFirst )
{
    tessel::pool<40, 4> pool;

    void * first = pool.alloc_block();
    void * second = pool.alloc_block();
    EXPECT_EQ( pool.chunks(), 1u );
    // The second block sits exactly one slot below the first, so a chunk is consumed from its top
    // down.
    EXPECT_EQ( static_cast<unsigned char *>(first) - static_cast<unsigned char *>(second),
        static_cast<std::ptrdiff_t>(tessel::pool<40, 4>::slot_size) );

    pool.alloc_block();
    pool.alloc_block();
    EXPECT_EQ( pool.chunks(), 1u );
    // With four slots per chunk, the fifth allocation forces a second chunk. block_count counts
    // blocks handed out, not slots.
    pool.alloc_block();
    EXPECT_EQ( pool.chunks(), 2u );
    EXPECT_EQ( pool.block_count(), 5u );
}

TEST( Pool, ReturnedBlockIsTheNextOneHandedOutAndBlockBytesStayUntouched )
{
    tessel::pool<24, 8> pool;
    unsigned char * a = static_cast<unsigned char *>(pool.alloc_block());
    std::memset( a, 0x5A, 24 );
    // Freeing and reusing a block leaves all its 24 bytes as the caller wrote them.
    pool.free_block( a );
    for( int i = 0; i != 24; ++i ) EXPECT_EQ( a[i], 0x5A );
    EXPECT_EQ( pool.alloc_block(), a );
    EXPECT_EQ( pool.block_count(), 1u );
}

TEST( Pool, BlocksAreDistinctAndAligned )
{
    tessel::pool<804, 64> pool;
    std::set<void *> seen;
    for( int i = 0; i != 200; ++i )
    {
        void * p = pool.alloc_block();
        EXPECT_EQ( reinterpret_cast<std::uintptr_t>(p) % tessel::pool_alignment, 0u );
        EXPECT_TRUE( seen.insert( p ).second );
        std::memset( p, i, 804 );
    }
    // 200 blocks at 64 per chunk need 4 chunks, since 3 hold only 192.
    EXPECT_EQ( pool.chunks(), 4u );
    // release frees every chunk at once and resets the block count, with no free_block calls
    // needed first.
    pool.release();
    EXPECT_EQ( pool.chunks(), 0u );
    EXPECT_EQ( pool.block_count(), 0u );
}

TEST( Pool, BlocksOfAnAlignedPoolStartOnItsAlignment )
{
    // Node-sized blocks on cache lines: the link behind each block pushes the slot to the next line.
    typedef tessel::pool<768, 4, 64> Lined;
    // 768 plus a pointer link lands between 769 and 831 bytes, which rounds up to 13 × 64 = 832.
    static_assert( Lined::slot_size == 832, "a block and its link, rounded up to a line" );

    Lined pool;
    std::set<void *> seen;
    for( int i = 0; i != 9; ++i )
    {
        unsigned char * p = static_cast<unsigned char *>(pool.alloc_block());
        EXPECT_EQ( reinterpret_cast<std::uintptr_t>(p) % 64, 0u );
        EXPECT_TRUE( seen.insert( p ).second );
        std::memset( p, i, 768 );
    }
    // Nine blocks at four per chunk need three chunks.
    EXPECT_EQ( pool.chunks(), 3u );

    for( void * p : seen )
    {
        // std::set yields address order, not allocation order, so free_block is exercised with
        // blocks returned in an arbitrary order.
        pool.free_block( p );
    }
    EXPECT_EQ( pool.block_count(), 0u );
}

TEST( Pool, ANewChunkHeadsTheChunkListAndLinksToTheOneBeforeIt )
{
    typedef ProbedPool<40, 2> Probed;
    Probed pool;
    EXPECT_EQ( pool.head(), nullptr );

    unsigned char * last = static_cast<unsigned char *>(pool.alloc_block());
    unsigned char * first = pool.head();
    ASSERT_NE( first, nullptr );
    EXPECT_EQ( Probed::s_linkOf( first ), nullptr );

    // The chunk's last slot is the block handed out first.
    EXPECT_EQ( last, first + Probed::chunk_size - Probed::slot_size );

    pool.alloc_block();
    // The second block still comes from the first chunk, so the head does not move.
    EXPECT_EQ( pool.head(), first );

    // With two slots per chunk the third allocation makes a new chunk, which becomes the head and
    // links back to the first.
    pool.alloc_block();
    EXPECT_EQ( pool.chunks(), 2u );
    ASSERT_NE( pool.head(), first );
    EXPECT_EQ( Probed::s_linkOf( pool.head() ), first );
}
