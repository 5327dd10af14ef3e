/*
 * Tests the scoped helpers that borrow blocks from the cache service shared through the codecs
 * environment: CacheMemoryBuffer, CacheMemoryStream and the MemoryCacheInput made by the service.
 * Each test probes for a block once, takes the helper, and probes again inside its scope and after
 * it. A different address inside the scope and the same address after it show that the helper
 * holds the block for its lifetime and then returns it.
 */
#include "Interface/File/CacheServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"
#include "Kernel/Stream/CacheMemoryStream.h"
#include "Kernel/Stream/MemoryCacheInput.h"
#include "Kernel/Stream/MemoryInput.h"

#include "Support/Codecs/CodecsEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    CacheServiceInterface * s_cache()
    {
        // The service is looked up on every call; the tests keep no pointer to it.
        return Helper::getService<CacheServiceInterface>( CodecsEnvironment::provider() );
    }

    InputStreamInterfacePtr s_stream( const std::string & _bytes )
    {
        // Wraps the bytes of _bytes in a new MemoryInput.
        MemoryInput * input = new FactorableUnique<MemoryInput>();
        input->setMemory( _bytes.data(), static_cast<std::uint32_t>(_bytes.size()) );

        return InputStreamInterfacePtr( input );
    }

    // The block that a request of _size bytes gets now. With nothing else changing, the same
    // request gets the same block again only when that block was given back.
    void * s_probe( std::uint32_t _size )
    {
        void * memory = nullptr;
        const std::uint32_t id = s_cache()->lockBuffer( _size, &memory, "probe" );
        s_cache()->unlockBuffer( id );

        return memory;
    }
}

TEST( CacheMemoryTest, ABufferIsLentForTheScopeOnly )
{
    void * const block = s_probe( 777777 );

    {
        CacheMemoryBuffer buffer( CodecsEnvironment::provider(), 777777, "CacheMemoryTest" );
        // The buffer gets the very block the probe just returned, so its constructor locks a cache
        // block.
        ASSERT_EQ( buffer.getMemory(), block );
        EXPECT_EQ( buffer.getSize(), 777777u );
        std::memset( buffer.getMemory(), 1, buffer.getSize() );

        // While the buffer lives its block is locked, so the probe is given another one.
        EXPECT_NE( s_probe( 777777 ), block );
    }

    // Leaving the scope gave the block back.
    EXPECT_EQ( s_probe( 777777 ), block );
}

TEST( CacheMemoryTest, AStreamBufferHoldsOneReadFromThePosition )
{
    InputStreamInterfacePtr stream = s_stream( "0123456789" );
    stream->seek( 4 );

    {
        // With an explicit size of 3, the helper reads three bytes from position 4, which leaves
        // the stream at 7.
        CacheMemoryStream whole( CodecsEnvironment::provider(), stream, 3, "CacheMemoryTest" );
        ASSERT_NE( whole.getMemory(), nullptr );
        EXPECT_EQ( std::string( static_cast<const char *>(whole.getMemory()), 3 ), "456" );
    }

    // The whole size from position 7 reads short: no memory, and the buffer still goes back.
    void * const block = s_probe( 10 );
    {
        CacheMemoryStream shortRead( CodecsEnvironment::provider(), stream, "CacheMemoryTest" );
        EXPECT_EQ( shortRead.getMemory(), nullptr );
        // The size is still the full stream length of 10, although only 3 bytes remained after
        // position 7.
        EXPECT_EQ( shortRead.getSize(), 10u );
        // The block stays locked for the object's lifetime, even after the failed read.
        EXPECT_NE( s_probe( 10 ), block );
    }

    EXPECT_EQ( s_probe( 10 ), block );
}

TEST( CacheMemoryTest, ACacheInputReadsFromItsBufferAndGivesItBack )
{
    void * block = nullptr;

    {
        MemoryCacheInputPtr input = s_cache()->createMemoryCacheInput();
        EXPECT_TRUE( input->eof() );

        // cacheMemory hands out a writable block of 6 bytes, and the input then reads from it.
        void * memory = input->cacheMemory( 6, "CacheMemoryTest" );
        ASSERT_NE( memory, nullptr );
        std::memcpy( memory, "abcdef", 6 );

        char text[4] = {};
        EXPECT_EQ( input->size(), 6u );
        EXPECT_EQ( input->read( text, 3 ), 3u );
        EXPECT_STREQ( text, "abc" );

        std::uint64_t time = 42;
        // The input has no time to report, so it returns false and leaves the argument as it was.
        EXPECT_FALSE( input->time( time ) );
        EXPECT_EQ( time, 42u );

        // A second buffer replaces the first.
        block = input->cacheMemory( 4, "CacheMemoryTest" );
        ASSERT_NE( block, nullptr );
        // The new buffer also resets the read position to 0.
        EXPECT_EQ( input->tell(), 0u );
        EXPECT_EQ( input->size(), 4u );
    }

    // Destroying the input returned its current 4-byte block to the cache.
    EXPECT_EQ( s_probe( 4 ), block );
}
