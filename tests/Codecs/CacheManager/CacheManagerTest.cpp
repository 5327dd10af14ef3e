/*
 * Tests CacheManager's lending of reusable memory blocks. lockBuffer hands out a block with an id
 * counting from 1, unlockBuffer marks it free, and later requests reuse free blocks. The cases pin
 * down the choice: first the smallest free block that fits, else the largest smaller free block,
 * grown with its content kept, else a new block. finalize logs every block still lent, and ids
 * keep counting after a new initialize. Each test initializes its own manager in SetUp and
 * finalizes it in TearDown.
 */
#include "Codecs/CacheManager/CacheManager.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // A manager of its own per test, so that ids and blocks start afresh.
    class CacheManagerTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_cache.setServiceProvider( CodecsEnvironment::provider() );
            ASSERT_TRUE( m_cache.initialize() );

            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            m_cache.finalize();
        }

        // Locks a block of _size bytes and returns its id, and also its memory through _memory
        // when that is given.
        std::uint32_t lock( std::uint32_t _size, void ** _memory = nullptr )
        {
            void * memory = nullptr;
            const std::uint32_t id = m_cache.lockBuffer( _size, &memory, "CacheManagerTest" );

            // An id of 0 means nothing was lent, so memory is written only for a real block.
            if( id != 0 )
            {
                // The block must hold what was asked for.
                std::memset( memory, 0xA5, _size );
            }

            if( _memory != nullptr )
            {
                *_memory = memory;
            }

            return id;
        }

        // Makes free blocks of the given sizes, in this order.
        void makeFree( std::initializer_list<std::uint32_t> _sizes )
        {
            // All blocks are locked before any is unlocked. Unlocking in between would let the
            // next request reuse a block, and the sizes would not get blocks and ids of their own.
            std::vector<std::uint32_t> ids;
            for( std::uint32_t size : _sizes )
            {
                ids.push_back( this->lock( size ) );
            }

            for( std::uint32_t id : ids )
            {
                m_cache.unlockBuffer( id );
            }
        }

    protected:
        CacheManager m_cache;
    };
}

TEST_F( CacheManagerTest, ASmallerRequestReusesTheFreeBlock )
{
    void * first = nullptr;
    const std::uint32_t id = this->lock( 100, &first );
    // The first block of a fresh manager gets id 1.
    EXPECT_EQ( id, 1u );
    m_cache.unlockBuffer( id );

    void * second = nullptr;
    // 50 bytes fit in the free 100-byte block, so the same id and address come back.
    EXPECT_EQ( this->lock( 50, &second ), 1u );
    EXPECT_EQ( second, first );
}

TEST_F( CacheManagerTest, ALargerRequestGrowsTheFreeBlockKeepingItsContent )
{
    void * first = nullptr;
    const std::uint32_t id = this->lock( 100, &first );
    static_cast<char *>(first)[99] = 'z';
    m_cache.unlockBuffer( id );

    void * grown = nullptr;
    void * memory = nullptr;
    // No free block holds 200 bytes, so block 1 is grown; byte 99, written before, shows that the
    // content survived.
    EXPECT_EQ( m_cache.lockBuffer( 200, &grown, "grow" ), 1u );
    EXPECT_EQ( static_cast<char *>(grown)[99], 'z' );
    // Writing all 200 bytes checks that the grown block really has that size.
    std::memset( grown, 0, 200 );
    m_cache.unlockBuffer( 1 );

    // Now 200 bytes: a request of 200 fits without growing again.
    EXPECT_EQ( m_cache.lockBuffer( 200, &memory, "again" ), 1u );
    EXPECT_EQ( memory, grown );
}

TEST_F( CacheManagerTest, LockedBlocksAreNeverLentTwice )
{
    void * a = nullptr;
    void * b = nullptr;
    EXPECT_EQ( this->lock( 100, &a ), 1u );
    EXPECT_EQ( this->lock( 100, &b ), 2u );
    // Block 1 is still locked, so the second request gets a new block.
    EXPECT_NE( a, b );
}

TEST_F( CacheManagerTest, BestFitAndLargestSmallerChoices )
{
    // Free 300, 120 and 500 (ids 1, 2, 3): 110 takes the 120-byte block.
    this->makeFree( { 300, 120, 500 } );
    // 110 fits in 300, 120 and 500; 120 is the smallest of them.
    EXPECT_EQ( this->lock( 110 ), 2u );

    // Equal sizes: the earlier record wins.
    EXPECT_EQ( this->lock( 300 ), 1u );
    // Only the 500-byte block is free now, so it serves the request.
    EXPECT_EQ( this->lock( 300 ), 3u );
}

TEST_F( CacheManagerTest, NoFitGrowsTheLargestSmallerBlock )
{
    // Free 50 and 80 (ids 1, 2): 100 grows the 80-byte block.
    this->makeFree( { 50, 80 } );
    // 100 fits in neither block, so the larger one, 80, is grown. Then only 50 remains and is
    // grown, and then nothing is free, so a new block, id 3, is made.
    EXPECT_EQ( this->lock( 100 ), 2u );
    EXPECT_EQ( this->lock( 100 ), 1u );
    EXPECT_EQ( this->lock( 100 ), 3u );
}

TEST_F( CacheManagerTest, UnknownIdsAreIgnored )
{
    const std::uint32_t id = this->lock( 64 );

    // Id 0 and an id never handed out are both ignored, and the check below shows that nothing is
    // logged.
    m_cache.unlockBuffer( 0 );
    m_cache.unlockBuffer( 77 );

    // Still lent: a new request gets a new block.
    EXPECT_EQ( this->lock( 64 ), id + 1 );
    EXPECT_EQ( TestServices::get().logger().text(), "" );
}

TEST_F( CacheManagerTest, FinalizeReportsBlocksStillLent )
{
    this->lock( 10 );
    const std::uint32_t freed = this->lock( 20 );
    this->lock( 30 );
    // Block 2 is freed, so only blocks 1 and 3 are still lent at finalize, and the log lists them
    // in id order with their sizes.
    m_cache.unlockBuffer( freed );

    m_cache.finalize();

    EXPECT_EQ( TestServices::get().logger().text(),
        "CacheManager::finalize dont unlock buffer 1 size 10\n"
        "CacheManager::finalize dont unlock buffer 3 size 30\n" );

    // Ready again after a new initialize; ids go on from where they were.
    ASSERT_TRUE( m_cache.initialize() );
    // Three ids were used before, so the next block gets 4.
    EXPECT_EQ( this->lock( 10 ), 4u );
}

TEST_F( CacheManagerTest, StreamsComeWithTheProvider )
{
    // A new memory input holds nothing, so its size is 0 and it is already at its end.
    MemoryInputPtr input = m_cache.createMemoryInput();
    ASSERT_NE( input, nullptr );
    EXPECT_EQ( input->size(), 0u );
    EXPECT_TRUE( input->eof() );

    EXPECT_NE( m_cache.createMemoryProxyInput(), nullptr );
    EXPECT_NE( m_cache.createMemoryCacheInput(), nullptr );
}
