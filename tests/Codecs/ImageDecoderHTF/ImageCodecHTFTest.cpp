/*
 * Tests the HTF image encoder and decoder as a pair: files are a stream header with a version,
 * four header words (width, height, format code, level count) and one block per level. s_file
 * builds the expected bytes by hand so that each encoded file can be compared byte for byte with
 * it. s_decodeAll drives a fresh decoder through prepareData and then one decode per level, in
 * order, stopping at the first failure. Each test starts by clearing the shared logger, so exact
 * log checks see only that test's messages.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderHTF/ImageDecoderHTF.h"
#include "Codecs/ImageEncoderHTF/ImageEncoderHTF.h"

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CompressedImageFiles.h"
#include "Support/Codecs/OwnFormatTestHelper.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class ImageCodecHTFTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The logger is reached through the TestServices singleton and outlives each test, so
            // without this clear the exact text comparisons below would also see earlier tests'
            // lines.
            TestServices::get().logger().clear();
        }
    };

    // _result receives the encoder's outcome (1 on success and 0 on refusal, as the tests expect).
    // _limit is passed through to cap the output, and the limit cases below use it to cut writes
    // short; npos means no cap.
    std::string s_encode( const std::string & _pixels, const ImageCodecDataInfo & _info, std::size_t & _result, std::size_t _limit = std::string::npos )
    {
        return encodeToString<ImageEncoderHTF>( "htfImage", _pixels.data(), &_info, _result, _limit );
    }

    // A file from its header words and level blocks, written by hand.
    std::string s_file( std::uint32_t _version, std::uint32_t _width, std::uint32_t _height, std::uint32_t _format, const std::vector<std::string> & _levels )
    {
        // The version word follows the magic; the tests write 2 for files the decoder accepts and
        // 1 for one it refuses at the magic check.
        std::string out = ArchiveBlockWriter::magicHeader( ArchiveBlockWriter::magic( "HTF1" ), _version );
        putU32( out, _width );
        putU32( out, _height );
        putU32( out, _format );
        // With the 8 bytes from magicHeader, these four words make a 24-byte header before the
        // first block, which is the count the encoder limit cases rely on.
        putU32( out, static_cast<std::uint32_t>(_levels.size()) );

        for( const std::string & level : _levels )
        {
            // Every level goes through block with false as its second argument; the encoder's
            // output must match this exactly, so a change to the block layout must be made in both
            // places.
            out += ArchiveBlockWriter::block( level, false );
        }

        return out;
    }

    // Prepares _file and decodes levels of the given sizes; false at the first failure.
    bool s_decodeAll( const std::string & _file, const std::vector<std::size_t> & _sizes, std::vector<std::string> * _levels = nullptr )
    {
        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderHTF>( "htfImage" );

        if( decoder->prepareData( testStream( _file ) ) == false )
        {
            return false;
        }

        for( std::size_t size : _sizes )
        {
            // Each level buffer is sized exactly, and decode must return that same size; because
            // levels are read in order, a mismatch on level 0 ends the run before level 1 is
            // tried.
            std::string level( size, '\0' );

            if( decoder->decode( &level[0], size ) != size )
            {
                return false;
            }

            if( _levels != nullptr )
            {
                _levels->push_back( level );
            }
        }

        return true;
    }
}

TEST_F( ImageCodecHTFTest, RoundTripsWriteTheLevelSizesOfEachFormat )
{
    struct Case
    {
        const char * name;
        std::uint32_t width;
        std::uint32_t height;
        PixelFormat format;
        std::uint32_t code;
        std::vector<std::size_t> levels;
        std::uint32_t storedWidth;
        std::uint32_t storedHeight;
    };

    // Sizes are in 4 x 4 blocks of 8 bytes. 256 x 128 DXT1 is 64 x 32 blocks = 16384, then 4096
    // and 1024. ETC1 10 x 6 rounds up to 16 x 8 = 4 x 2 blocks = 64, and 5 x 3 rounds up to 8 x 4
    // = 16. PVRTC 16 x 16 gives 128 and 8 x 8 gives 32; 4 x 4 stays 32 because of the 2 x 2 block
    // minimum. The stored width and height are the header words, so only the 2 x 2 case changes
    // them.
    const Case cases[] = {
        {"2 x 2 DXT1 stored as 4 x 4", 2, 2, PF_DXT1, 1, {8}, 4, 4},
        {"256 x 128 DXT1, 3 levels", 256, 128, PF_DXT1, 1, {16384, 4096, 1024}, 256, 128},
        {"10 x 6 ETC1 rounded up to 16 x 8", 10, 6, PF_ETC1, 2, {64, 16}, 10, 6},
        {"16 x 16 PVRTC, at least 2 x 2 blocks", 16, 16, PF_PVRTC4_RGB, 3, {128, 32, 32}, 16, 16},
        {"no levels", 64, 64, PF_DXT1, 1, {}, 64, 64},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );

        std::string pixels;
        std::vector<std::string> levels;
        for( std::size_t size : c.levels )
        {
            // The level index is passed as the second argument, so each level gets its own pattern
            // and a level returned in the wrong slot would not compare equal.
            levels.push_back( patternBytes( size, static_cast<std::uint32_t>(levels.size()) ) );
            pixels += levels.back();
        }

        ImageCodecDataInfo info;
        info.width = c.width;
        info.height = c.height;
        info.channels = 3;
        info.format = c.format;
        // The level count becomes the fourth header word; the "no levels" case writes a header
        // with 0 and decodes nothing.
        info.mipmaps = static_cast<std::uint32_t>(c.levels.size());

        std::size_t result = 0;
        const std::string file = s_encode( pixels, info, result );
        EXPECT_EQ( result, 1u );

        // The writer of the test and the engine's encoder agree byte for byte.
        EXPECT_EQ( file, s_file( 2, c.storedWidth, c.storedHeight, c.code, levels ) );

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderHTF>( "htfImage" );
        ASSERT_TRUE( decoder->prepareData( testStream( file ) ) );

        const ImageCodecDataInfo * read = imageInfo( decoder );
        // The decoder reports the stored size, so the 2 x 2 DXT1 case reads back as 4 x 4.
        EXPECT_EQ( read->width, c.storedWidth );
        EXPECT_EQ( read->height, c.storedHeight );
        EXPECT_EQ( read->format, c.format );
        EXPECT_EQ( read->channels, 3u );
        EXPECT_EQ( read->mipmaps, c.levels.size() );

        std::vector<std::string> decoded;
        // A second, fresh decoder reads the same bytes, so the levels are checked independently of
        // the prepared decoder above.
        EXPECT_TRUE( s_decodeAll( file, c.levels, &decoded ) );
        EXPECT_EQ( decoded, levels );
    }
}

TEST_F( ImageCodecHTFTest, EncoderRefusesWhatItCannotStore )
{
    // 4096 bytes is 32 x 32 pixels at 4 bytes each.
    const std::string pixels = patternBytes( 4096, 1 );

    ImageCodecDataInfo info;
    info.width = 32;
    info.height = 32;
    info.channels = 4;
    info.format = PF_PVRTC4_RGBA;

    // A format code of 0 would read back as an unknown format: nothing is written.
    std::size_t result = 1;
    EXPECT_TRUE( s_encode( pixels, info, result ).empty() );
    EXPECT_EQ( result, 0u );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageEncoderHTF::encode unsupported pixel format 40\n" );

    struct Case
    {
        std::size_t limit;
        const char * message;
    };

    // Header: 8 bytes of stream header, 16 of words; the first block follows.
    const Case cases[] = {
        {4, "ImageEncoderHTF::encode invalid write magic header\n"},
        {20, "ImageEncoderHTF::encode invalid write magic header\n"},
        {30, "ImageEncoderHTF::encode invalid write buffer\n"},
    };

    info.format = PF_DXT1;
    info.mipmaps = 2;

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.limit );
        TestServices::get().logger().clear();

        s_encode( pixels, info, result, c.limit );
        EXPECT_EQ( result, 0u );
        // contains is used rather than an exact match, so other lines logged by the same failing
        // call do not fail the check.
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) );
    }
}

TEST_F( ImageCodecHTFTest, DecoderRefusesDamagedFiles )
{
    // Version 1, and a file whose header words are cut short.
    EXPECT_FALSE( s_decodeAll( s_file( 1, 4, 4, 1, {std::string( 8, 'a' )} ), {} ) );
    // Version 1 is refused at the same step as a wrong magic, before any header word is read.
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderHTF::_prepareData invalid load magic header\n" ) );

    TestServices::get().logger().clear();
    // The first 20 bytes keep the 8-byte stream header and 12 of the 16 bytes of words, so the
    // magic reads and the words do not.
    EXPECT_FALSE( s_decodeAll( s_file( 2, 4, 4, 1, {} ).substr( 0, 20 ), {} ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderHTF::_prepareData invalid load header\n" );

    // A level asked with another size than its block holds, and one past the last block.
    const std::string file = s_file( 2, 8, 8, 1, {patternBytes( 32, 0 )} );

    TestServices::get().logger().clear();
    // The 8 x 8 DXT1 block holds 2 x 2 blocks x 8 = 32 bytes; asking for 16 fails rather than
    // returning a part.
    EXPECT_FALSE( s_decodeAll( file, {16} ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderHTF::decode invalid load\n" ) );
    // The first level reads, and the second fails because the file has only one block.
    EXPECT_FALSE( s_decodeAll( file, {32, 8} ) );

    // An unknown format code is read as an unknown pixel format, not refused.
    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderHTF>( "htfImage" );
    // Format code 7 passes prepareData and is mapped to PF_UNKNOWN in the reported info.
    ASSERT_TRUE( decoder->prepareData( testStream( s_file( 2, 8, 8, 7, {} ) ) ) );
    EXPECT_EQ( imageInfo( decoder )->format, PF_UNKNOWN );

    // Cut anywhere, two levels never both load.
    const std::string two = s_file( 2, 8, 8, 1, {patternBytes( 32, 0 ), patternBytes( 8, 1 )} );
    // s_decodeAll returns false at the first failure, so a prefix counts as failing when
    // prepareData or either of the two level decodes fails.
    expectEveryPrefixFails( two, []( const std::string & _file ) { return s_decodeAll( _file, {32, 8} ); } );
}
