/*
 * Tests the stream archive helpers that write and read compressed blocks, each a 12-byte header of
 * CRC32, uncompressed size and compressed size followed by the compressed bytes, optionally
 * preceded by an 8-byte magic number and version. Expected bytes are built independently with
 * ArchiveBlockWriter and the LZ4 library, and engine output is captured in a StringOutput. A
 * successful load returns its data in a cache buffer locked by id, so every success is followed by
 * unlocking that id. Failures are checked against the text the logger collected, which tests clear
 * before each case.
 */
#include "Codecs/Stream/StreamArchive.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"
#include "Support/StringOutput.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <cstring>
#include <string>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    InputStreamInterfacePtr s_input( const std::string & _bytes )
    {
        // Wraps the bytes in a memory input from the cache service so the helpers can read them as
        // a stream; the size is narrowed to 32 bits.
        MemoryInputPtr input = Helper::getService<CacheServiceInterface>( CodecsEnvironment::provider() )->createMemoryInput();
        input->setMemory( _bytes.data(), static_cast<std::uint32_t>(_bytes.size()) );

        return input;
    }

    ArchivatorInterfacePtr s_lz4()
    {
        return CodecsEnvironment::archivator( "lz4" );
    }

    std::string s_sample()
    {
        std::string text;
        // 400 repetitions drawn from 37 distinct phrases, repetitive enough for LZ4 to shrink it
        // substantially.
        for( int i = 0; i != 400; ++i )
        {
            text += "frame " + std::to_string( i % 37 ) + "; ";
        }

        return text;
    }

    // In the logs this number appears as 826692680, the four characters read as a little-endian
    // integer.
    const std::uint32_t s_HTF1 = ArchiveBlockWriter::magic( "HTF1" );

    class StreamArchiveTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }

        void unlock( std::uint32_t _bufferId )
        {
            // Each successful load locks a cache buffer, and the tests hand it back through this
            // helper.
            Helper::getService<CacheServiceInterface>( CodecsEnvironment::provider() )->unlockBuffer( _bufferId );
        }

        // Loads one block; the text of the result, or the log of the failure.
        std::string loadBuffer( const std::string & _bytes, bool & _ok )
        {
            InputStreamInterfacePtr stream = s_input( _bytes );

            std::uint32_t bufferId = 0;
            void * memory = nullptr;
            std::uint32_t size = 0;

            // On failure the whole logger text is returned in place of the data, which is why
            // callers clear the logger before each case.
            _ok = Helper::loadStreamArchiveBuffer( CodecsEnvironment::provider(), stream, s_lz4(), bufferId, memory, size );

            if( _ok == false )
            {
                return TestServices::get().logger().text();
            }

            // The data is copied into the result before the buffer is unlocked, so the result does
            // not depend on the buffer after it is handed back.
            std::string text( static_cast<const char *>(memory), size );
            this->unlock( bufferId );

            return text;
        }
    };
}

TEST_F( StreamArchiveTest, TheCrcIsTheStandardOne )
{
    EXPECT_EQ( ArchiveBlockWriter::crc32( "123456789" ), 0xCBF43926u );
    EXPECT_EQ( ArchiveBlockWriter::crc32( "" ), 0u );

    // The engine writes the same CRC over the compressed bytes.
    Tavik::StringOutput * out = new FactorableUnique<Tavik::StringOutput>();
    OutputStreamInterfacePtr stream = out;

    const std::string text = s_sample();
    ASSERT_TRUE( Helper::writeStreamArchiveBuffer( CodecsEnvironment::provider(), stream, s_lz4(), true, text.data(), static_cast<std::uint32_t>(text.size()) ) );

    // The block header is 12 bytes, so the rest is the LZ4 output; the header must equal one built
    // from that output's CRC, the text size and the compressed size.
    const std::string compressed = out->data.substr( 12 );
    EXPECT_EQ( out->data.substr( 0, 12 ), ArchiveBlockWriter::rawBlock( ArchiveBlockWriter::crc32( compressed ), static_cast<std::uint32_t>(text.size()), compressed ).substr( 0, 12 ) );

    std::string decoded( text.size(), '\0' );
    // The LZ4 library alone restores the text, so the payload is a plain LZ4 block.
    EXPECT_EQ( LZ4_decompress_safe( compressed.data(), &decoded[0], static_cast<int>(compressed.size()), static_cast<int>(decoded.size()) ), static_cast<int>(text.size()) );
    EXPECT_EQ( decoded, text );
}

TEST_F( StreamArchiveTest, BlocksWithAndWithoutCrcLoad )
{
    const std::string text = s_sample();

    bool ok = false;
    EXPECT_EQ( this->loadBuffer( ArchiveBlockWriter::block( text, true ), ok ), text );
    EXPECT_TRUE( ok );

    // No CRC: the bytes are not compared, so a changed literal passes unnoticed.
    std::string unchecked = ArchiveBlockWriter::block( "abcdefgh", false );
    // A block written without a CRC stores 0 in its first four header bytes.
    EXPECT_EQ( unchecked.substr( 0, 4 ), std::string( 4, '\0' ) );
    unchecked[unchecked.size() - 1] = 'X';
    EXPECT_EQ( this->loadBuffer( unchecked, ok ), "abcdefgX" );
    EXPECT_TRUE( ok );
}

TEST_F( StreamArchiveTest, EngineWrittenBlocksRoundTrip )
{
    const std::string text = s_sample();

    for( bool crc : { false, true } )
    {
        Tavik::StringOutput * out = new FactorableUnique<Tavik::StringOutput>();
        OutputStreamInterfacePtr stream = out;

        // Writes the HTF1 magic with version 2 and then one block, once without a CRC and once
        // with one.
        ASSERT_TRUE( Helper::writeStreamArchiveData( CodecsEnvironment::provider(), stream, s_lz4(), s_HTF1, 2, crc, text.data(), static_cast<std::uint32_t>(text.size()) ) );
        EXPECT_EQ( out->data.substr( 0, 8 ), std::string( "HTF1" ) + std::string( "\x02\0\0\0", 4 ) );
        // Bytes 8-11 are the block's CRC field after the 8-byte magic header, and they are zero
        // exactly when no CRC is written.
        EXPECT_EQ( out->data.substr( 8, 4 ) == std::string( 4, '\0' ), crc == false );

        InputStreamInterfacePtr input = s_input( out->data );

        std::uint32_t bufferId = 0;
        void * memory = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE( Helper::loadStreamArchiveData( CodecsEnvironment::provider(), input, s_lz4(), s_HTF1, 2, bufferId, memory, size ) );
        EXPECT_NE( bufferId, 0u );
        EXPECT_EQ( std::string( static_cast<const char *>(memory), size ), text );
        // eof shows the load consumed the whole stream, magic header and block alike.
        EXPECT_TRUE( input->eof() );
        this->unlock( bufferId );
    }
}

TEST_F( StreamArchiveTest, WrongMagicOrVersionIsRefused )
{
    struct Case
    {
        const char * what;
        std::string bytes;
        const char * message;
        // This is the stream position after the check: a wrong magic stops after its 4 bytes, a
        // wrong version after 8, and short input at its own length.
        std::uint32_t stopsAt;
    } cases[] = {
        { "right", ArchiveBlockWriter::magicHeader( s_HTF1, 2 ), nullptr, 8 },
        { "other magic", ArchiveBlockWriter::magicHeader( ArchiveBlockWriter::magic( "ACF1" ), 2 ), "loadStreamMagicHeader: invalid magic number 826688321 need 826692680\n", 4 },
        { "other version", ArchiveBlockWriter::magicHeader( s_HTF1, 3 ), "loadStreamMagicHeader: invalid magic version 3 need 2\n", 8 },
        { "nothing", "", "loadStreamMagicHeader: invalid magic number 0 need 826692680\n", 0 },
        { "magic only", "HTF1", "loadStreamMagicHeader: invalid magic version 0 need 2\n", 4 },
        // A version cut short reads as a smaller number that might match: refused all the same.
        { "one version byte", std::string( "HTF1\x02", 5 ), "loadStreamMagicHeader: invalid magic version 2 need 2\n", 5 },
    };

    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        InputStreamInterfacePtr stream = s_input( c.bytes );
        const bool ok = Helper::loadStreamMagicHeader( CodecsEnvironment::provider(), stream, s_HTF1, 2 );

        EXPECT_EQ( ok, c.message == nullptr ) << c.what;
        // On success nothing is logged, and a failure's message must equal the whole log.
        EXPECT_EQ( TestServices::get().logger().text(), c.message == nullptr ? "" : c.message ) << c.what;
        EXPECT_EQ( stream->tell(), c.stopsAt ) << c.what;
    }
}

TEST_F( StreamArchiveTest, DamagedBlocksAreRefused )
{
    const std::string text = s_sample();
    const std::string good = ArchiveBlockWriter::block( text, true );
    const std::string compressed = good.substr( 12 );
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());

    std::string altered = good;
    // Byte 20 lies in the compressed payload after the 12-byte header, so the stored CRC no longer
    // matches.
    altered[20] ^= 0x10;

    // A cut block reads as a short read: the bytes there, then the bytes needed.
    const std::string cutMessage = "loadStreamArchiveBuffer: invalid read data " + std::to_string( compressed.size() - 1 ) + " need " + std::to_string( compressed.size() ) + "\n";
    // With the compressed size set to 0x7FFFFFFF the read gets only the payload that exists, so
    // the log reports that length against 2,147,483,647.
    const std::string hugeMessage = "loadStreamArchiveBuffer: invalid read data " + std::to_string( compressed.size() ) + " need 2147483647\n";

    struct Case
    {
        const char * what;
        std::string bytes;
        std::string message;
    } cases[] = {
        { "altered byte", altered, "loadStreamArchiveBuffer: invalid crc32 " },
        { "head cut", good.substr( 0, 11 ), "loadStreamArchiveBuffer: invalid read block header\n" },
        { "data cut", good.substr( 0, good.size() - 1 ), cutMessage },
        { "huge compressed size", ArchiveBlockWriter::rawBlock( 0, size, compressed ).replace( 8, 4, "\xFF\xFF\xFF\x7F", 4 ), hugeMessage },
        { "declared size too large", ArchiveBlockWriter::rawBlock( 0, size + 1, compressed ), "loadStreamArchiveBuffer: invalid decompress\n" },
        { "declared size too small", ArchiveBlockWriter::rawBlock( 0, size - 1, compressed ), "loadStreamArchiveBuffer: invalid decompress\n" },
        { "not lz4", ArchiveBlockWriter::rawBlock( 0, size, std::string( 40, '\xFF' ) ), "loadStreamArchiveBuffer: invalid decompress\n" },
    };

    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        bool ok = true;
        const std::string log = this->loadBuffer( c.bytes, ok );

        // LZ4 must yield exactly the declared size, so a declared size one byte larger or smaller
        // also fails decompression.
        EXPECT_FALSE( ok ) << c.what;
        EXPECT_NE( log.find( c.message ), std::string::npos ) << c.what << ": " << log;
    }

    // Every cut of a block fails cleanly.
    for( std::size_t cut = 0; cut != good.size(); ++cut )
    {
        bool ok = true;
        this->loadBuffer( good.substr( 0, cut ), ok );
        // The cuts run from 0 bytes through every header byte and every payload byte up to one
        // short of the full block.
        EXPECT_FALSE( ok ) << cut;
    }
}

TEST_F( StreamArchiveTest, AnUncompressedSizeTheBytesCannotMakeTakesNoBuffer )
{
    // The most compressible data of each archivator loads: lz4 near 255 to 1, zlib near 1030.
    const std::string zeros( 4 << 20, '\0' );

    for( const char * name : { "lz4", "zip" } )
    {
        Tavik::StringOutput * out = new FactorableUnique<Tavik::StringOutput>();
        OutputStreamInterfacePtr stream = out;
        ASSERT_TRUE( Helper::writeStreamArchiveBuffer( CodecsEnvironment::provider(), stream, CodecsEnvironment::archivator( name ), false, zeros.data(), static_cast<std::uint32_t>(zeros.size()) ) ) << name;

        InputStreamInterfacePtr input = s_input( out->data );
        std::uint32_t bufferId = 0;
        void * memory = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE( Helper::loadStreamArchiveBuffer( CodecsEnvironment::provider(), input, CodecsEnvironment::archivator( name ), bufferId, memory, size ) ) << name;
        // 4 MiB of zeros must load in full under both archivators, so the size limit leaves room
        // for their best ratios.
        EXPECT_EQ( size, zeros.size() ) << name;
        EXPECT_EQ( std::memcmp( memory, zeros.data(), zeros.size() ), 0 ) << name;
        this->unlock( bufferId );
    }

    // A size beyond 1032 bytes per compressed byte is refused before a buffer is taken for it.
    const std::string compressed = ArchiveBlockWriter::lz4( s_sample() );
    // The largest uncompressed size accepted for this many compressed bytes, at 1032 per byte.
    const std::uint32_t limit = static_cast<std::uint32_t>(compressed.size()) * 1032;

    bool ok = true;
    TestServices::get().logger().clear();
    // One byte over the limit is refused, with both sizes in the log.
    EXPECT_EQ( this->loadBuffer( ArchiveBlockWriter::rawBlock( 0, limit + 1, compressed ), ok ),
        "loadStreamArchiveBuffer: invalid binary size " + std::to_string( limit + 1 ) + " for compress size " + std::to_string( compressed.size() ) + "\n" );
    EXPECT_FALSE( ok );

    TestServices::get().logger().clear();
    // 0xFFFFFFF0 declared against 40 bytes is far past 40 × 1032 = 41,280, and it is refused by
    // the size check before any decompression is tried.
    EXPECT_EQ( this->loadBuffer( ArchiveBlockWriter::rawBlock( 0, 0xFFFFFFF0u, std::string( 40, '\xFF' ) ), ok ),
        "loadStreamArchiveBuffer: invalid binary size 4294967280 for compress size 40\n" );
    EXPECT_FALSE( ok );

    // Up to the limit the block is tried, and fails only for being wrong.
    TestServices::get().logger().clear();
    // At exactly the limit the size check passes and LZ4 then fails, because the real text is far
    // shorter than the declared size.
    EXPECT_NE( this->loadBuffer( ArchiveBlockWriter::rawBlock( 0, limit, compressed ), ok ).find( "loadStreamArchiveBuffer: invalid decompress\n" ), std::string::npos );
    EXPECT_FALSE( ok );
}

TEST_F( StreamArchiveTest, FailedLoadsGiveTheirBuffersBack )
{
    CacheServiceInterface * cache = Helper::getService<CacheServiceInterface>( CodecsEnvironment::provider() );

    std::string altered = ArchiveBlockWriter::block( s_sample(), true );
    altered[30] ^= 0x01;
    // Declares 7 uncompressed bytes for data that expands to far more, so decompression fails
    // after the buffer has been locked.
    const std::string wrongSize = ArchiveBlockWriter::rawBlock( 0, 7, ArchiveBlockWriter::lz4( s_sample() ) );

    // Two free blocks of the sizes a load needs.
    void * memory = nullptr;
    // Locks two 64 KiB buffers and frees them, leaving two free blocks whose ids are a and b.
    const std::uint32_t a = cache->lockBuffer( 1 << 16, &memory, "test" );
    const std::uint32_t b = cache->lockBuffer( 1 << 16, &memory, "test" );
    cache->unlockBuffer( a );
    cache->unlockBuffer( b );

    // Eight rounds of a CRC failure and a size failure, sixteen failed loads in all.
    for( int round = 0; round != 8; ++round )
    {
        bool ok = true;
        this->loadBuffer( altered, ok );
        this->loadBuffer( wrongSize, ok );
    }

    // Had a failure kept a block, the loads would have needed new ones.
    const std::uint32_t c = cache->lockBuffer( 1 << 16, &memory, "test" );
    // Relies on new buffers getting ids above existing ones: an id no larger than max(a, b) means
    // an existing buffer was reused.
    EXPECT_LE( c, std::max( a, b ) );
    cache->unlockBuffer( c );
}

TEST_F( StreamArchiveTest, InplaceNeedsTheStoredSize )
{
    const std::string text = s_sample();
    const std::string block = ArchiveBlockWriter::block( text, true );

    // One byte short of the stored uncompressed size.
    std::string buffer( text.size() - 1, '\0' );

    InputStreamInterfacePtr stream = s_input( block );
    EXPECT_FALSE( Helper::loadStreamArchiveInplace( CodecsEnvironment::provider(), stream, s_lz4(), &buffer[0], static_cast<std::uint32_t>(buffer.size()) ) );
    EXPECT_EQ( TestServices::get().logger().text(), "loadStreamArchiveInplace: invalid buffer size " + std::to_string( text.size() - 1 ) + " need " + std::to_string( text.size() ) + "\n" );
    // The 12-byte header has been read by the time the size check fails.
    EXPECT_EQ( stream->tell(), 12u );

    // The size first, then the same block in place.
    stream = s_input( block );
    std::uint32_t size = 0;
    ASSERT_TRUE( Helper::loadStreamArchiveBufferSize( CodecsEnvironment::provider(), stream, size ) );
    EXPECT_EQ( size, text.size() );
    // loadStreamArchiveBufferSize leaves the stream at 0, so the in-place load then reads the
    // block from its start.
    EXPECT_EQ( stream->tell(), 0u );

    buffer.assign( size, '\0' );
    ASSERT_TRUE( Helper::loadStreamArchiveInplace( CodecsEnvironment::provider(), stream, s_lz4(), &buffer[0], size ) );
    EXPECT_EQ( buffer, text );

    // A damaged block in place.
    std::string altered = block;
    // Byte 25 lies in the payload, so the stored CRC fails.
    altered[25] ^= 0x04;
    stream = s_input( altered );
    TestServices::get().logger().clear();
    EXPECT_FALSE( Helper::loadStreamArchiveInplace( CodecsEnvironment::provider(), stream, s_lz4(), &buffer[0], size ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "loadStreamArchiveInplace: invalid crc32 " ) );

    // Six bytes do not reach the uncompressed size field at bytes 4-7.
    stream = s_input( block.substr( 0, 6 ) );
    TestServices::get().logger().clear();
    EXPECT_FALSE( Helper::loadStreamArchiveBufferSize( CodecsEnvironment::provider(), stream, size ) );
    EXPECT_EQ( TestServices::get().logger().text(), "loadStreamArchiveBufferSize: invalid read binary size\n" );
}

TEST_F( StreamArchiveTest, WriteFailuresNameTheField )
{
    const std::string text = s_sample();

    struct Case
    {
        // The number of bytes StringOutput accepts before a write fails; the cases follow the
        // layout: magic 0-3, version 4-7, CRC 8-11, uncompressed size 12-15, compressed size 16-19
        // and payload from 20.
        std::size_t limit;
        const char * message;
    } cases[] = {
        { 0, "writeStreamMagicHeader: invalid write 'magic header'\n" },
        { 4, "writeStreamMagicHeader: invalid write 'magic version'\n" },
        { 8, "writeStreamArchiveBuffer: invalid write 'crc32'\n" },
        { 12, "writeStreamArchiveBuffer: invalid write 'uncompress size'\n" },
        { 16, "writeStreamArchiveBuffer: invalid write 'compress size'\n" },
        { 20, "writeStreamArchiveBuffer: invalid write 'buffer " },
    };

    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        OutputStreamInterfacePtr stream = new FactorableUnique<Tavik::StringOutput>( c.limit );
        EXPECT_FALSE( Helper::writeStreamArchiveData( CodecsEnvironment::provider(), stream, s_lz4(), s_HTF1, 2, true, text.data(), static_cast<std::uint32_t>(text.size()) ) ) << c.limit;
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) ) << c.limit << ": " << TestServices::get().logger().text();
    }
}
