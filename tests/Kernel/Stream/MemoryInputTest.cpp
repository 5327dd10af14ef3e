/*
 * Checks two in-memory input streams through the stream interface they share. MemoryInput keeps
 * its own copy of the bytes and can renew or shorten it; MemoryProxyInput reads a range of the
 * caller's memory without copying. The fixture takes both from pools of four and fills them.
 * Positions stay inside [0, size]: reads return only what is left, seeks past the end land at the
 * end, and skips that would pass the end leave the position where it was.
 */
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/Stream/MemoryProxyInput.h"

#include "Foundation/Factory/FactoryPoolStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    using namespace Tavik;

    const char s_text[] = "0123456789abcdef";

    class MemoryInputTest
        : public ::testing::Test
    {
    protected:
        // Copies _size bytes into the stream; a null result from setMemory fails the test, but the
        // stream is still returned.
        MemoryInputPtr makeInput( const char * _text, std::uint32_t _size )
        {
            MemoryInputPtr input = m_inputs.createObject();
            EXPECT_NE( input->setMemory( _text, _size ), nullptr );

            return input;
        }

        // Views _size bytes of _memory starting at _offset; those bytes must stay alive while the
        // proxy is read.
        MemoryProxyInputPtr makeProxy( const void * _memory, std::uint32_t _offset, std::uint32_t _size )
        {
            MemoryProxyInputPtr proxy = m_proxies.createObject();
            proxy->setMemory( _memory, _offset, _size );

            return proxy;
        }

        FactoryPoolStore<MemoryInput, 4> m_inputs;
        FactoryPoolStore<MemoryProxyInput, 4> m_proxies;
    };

    TEST_F( MemoryInputTest, NewStreamIsEmpty )
    {
        MemoryInputPtr input = m_inputs.createObject();
        MemoryProxyInputPtr proxy = m_proxies.createObject();

        for( InputStreamInterface * stream : {static_cast<InputStreamInterface *>(input.get()), static_cast<InputStreamInterface *>(proxy.get())} )
        {
            char byte = 'x';
            EXPECT_EQ( stream->size(), 0u );
            EXPECT_TRUE( stream->eof() );
            EXPECT_EQ( stream->read( &byte, 1 ), 0u );
            // skip still returns true on an empty stream, though the position cannot move.
            EXPECT_TRUE( stream->skip( 1 ) );
            EXPECT_EQ( stream->tell(), 0u );
        }
    }

    TEST_F( MemoryInputTest, ReadsSeeksAndSkipsStayInside )
    {
        MemoryInputPtr input = makeInput( s_text, 16 );
        MemoryProxyInputPtr proxy = makeProxy( s_text, 0, 16 );

        for( InputStreamInterface * stream : {static_cast<InputStreamInterface *>(input.get()), static_cast<InputStreamInterface *>(proxy.get())} )
        {
            char buffer[16] = {};

            // A read near the end copies what is left.
            EXPECT_TRUE( stream->seek( 12 ) );
            // From 12, ten bytes are asked for, but only 16 - 12 = 4 remain.
            EXPECT_EQ( stream->read( buffer, 10 ), 4u );
            EXPECT_EQ( std::string( buffer, 4 ), "cdef" );
            EXPECT_TRUE( stream->eof() );
            EXPECT_EQ( stream->read( buffer, 10 ), 0u );

            // A seek past the end lands at the end.
            EXPECT_TRUE( stream->seek( 100 ) );
            EXPECT_EQ( stream->tell(), 16u );

            // A skip past the end stays; one to the end reaches it.
            EXPECT_TRUE( stream->seek( 10 ) );
            // 10 + 7 = 17 is past 16, so the position stays at 10 rather than being clamped.
            EXPECT_TRUE( stream->skip( 7 ) );
            EXPECT_EQ( stream->tell(), 10u );
            // Added in 32 bits, 10 + 0xFFFFFFFF would wrap to 9; the position still stays at 10,
            // so the bound is checked without that wrap.
            EXPECT_TRUE( stream->skip( 0xFFFFFFFFu ) );
            EXPECT_EQ( stream->tell(), 10u );
            EXPECT_TRUE( stream->skip( 6 ) );
            EXPECT_TRUE( stream->eof() );

            // Memory is the whole data wherever the position is; there is no time.
            stream->seek( 5 );
            void * data = nullptr;
            std::uint32_t size = 0;
            EXPECT_TRUE( stream->memory( &data, &size ) );
            EXPECT_EQ( size, 16u );
            EXPECT_EQ( std::memcmp( data, s_text, 16 ), 0 );

            std::uint64_t time = 77;
            // Memory has no time, and the output is left as it was.
            EXPECT_FALSE( stream->time( time ) );
            EXPECT_EQ( time, 77u );
        }

        // The owning stream holds a copy; the proxy shows the caller's bytes.
        void * data = nullptr;
        std::uint32_t size = 0;
        input->memory( &data, &size );
        // The owning stream's data pointer differs from s_text, which shows it holds a copy.
        EXPECT_NE( data, static_cast<const void *>(s_text) );
        proxy->memory( &data, &size );
        EXPECT_EQ( data, static_cast<const void *>(s_text) );
    }

    TEST_F( MemoryInputTest, ProxyViewsAnOffsetRange )
    {
        // Bytes 8 to 11 of the text, "89ab".
        MemoryProxyInputPtr proxy = makeProxy( s_text, 8, 4 );

        char buffer[8] = {};
        EXPECT_EQ( proxy->size(), 4u );
        EXPECT_EQ( proxy->read( buffer, 8 ), 4u );
        EXPECT_EQ( std::string( buffer, 4 ), "89ab" );

        std::uint32_t size = 0;
        EXPECT_EQ( proxy->getMemory( size ), static_cast<const void *>(s_text + 8) );
        EXPECT_EQ( size, 4u );
    }

    TEST_F( MemoryInputTest, OwnedBlockIsRenewedAndShortened )
    {
        MemoryInputPtr input = makeInput( s_text, 16 );
        char buffer[16] = {};
        input->read( buffer, 3 );

        // A new block starts at its beginning.
        char * memory = static_cast<char *>(input->newMemory( 8 ));
        ASSERT_NE( memory, nullptr );
        std::memcpy( memory, "ABCDEFGH", 8 );
        EXPECT_EQ( input->tell(), 0u );
        EXPECT_EQ( input->size(), 8u );

        // Shortening never reaches past the block.
        input->setSize( 5 );
        EXPECT_EQ( input->read( buffer, 16 ), 5u );
        EXPECT_EQ( std::string( buffer, 5 ), "ABCDE" );

        // Asking for more than the block holds clamps to the block's 8 bytes.
        input->setSize( 1000 );
        EXPECT_EQ( input->size(), 8u );

        input->seek( 7 );
        // Shortening below the position pulls the position back to the new end.
        input->setSize( 2 );
        EXPECT_EQ( input->tell(), 2u );
        EXPECT_TRUE( input->eof() );

        // A zero-byte block gives no memory and an empty stream.
        EXPECT_EQ( input->newMemory( 0 ), nullptr );
        EXPECT_EQ( input->size(), 0u );
        EXPECT_TRUE( input->eof() );
    }
}
