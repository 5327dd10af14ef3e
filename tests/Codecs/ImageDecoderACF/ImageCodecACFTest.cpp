/*
 * Tests the ACF image codec, a single-channel A8 format. s_file builds a file as a magic header
 * with a version, then width, height, a level count and one block per level. s_prepared feeds that
 * file to a decoder. s_decodeLevel decodes the next level into a buffer prefilled with 0xEE at a
 * chosen pitch, and s_expectRows rebuilds what that buffer must hold, so untouched bytes are
 * checked too. Successive s_decodeLevel calls on one decoder read successive levels. The encoder's
 * output is compared byte for byte with s_file, so both sides share one layout.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderACF/ImageDecoderACF.h"
#include "Codecs/ImageEncoderACF/ImageEncoderACF.h"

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
    class ImageCodecACFTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };

    // The level count written is the number of blocks given, so a file can claim sizes its blocks
    // do not match; the damaged-file cases rely on this.
    std::string s_file( std::uint32_t _version, std::uint32_t _width, std::uint32_t _height, const std::vector<std::string> & _levels )
    {
        std::string out = ArchiveBlockWriter::magicHeader( ArchiveBlockWriter::magic( "ACF1" ), _version );
        putU32( out, _width );
        putU32( out, _height );
        putU32( out, static_cast<std::uint32_t>(_levels.size()) );

        for( const std::string & level : _levels )
        {
            out += ArchiveBlockWriter::block( level, false );
        }

        return out;
    }

    // Returns null when prepareData refuses, so the refusal cases below compare the result against
    // nullptr.
    DecoderInterfacePtr s_prepared( const std::string & _file )
    {
        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderACF>( "acfImage" );

        if( decoder->prepareData( testStream( _file ) ) == false )
        {
            return nullptr;
        }

        return decoder;
    }

    // One level into a buffer of _size bytes filled with 0xEE, rows _pitch apart.
    bool s_decodeLevel( const DecoderInterfacePtr & _decoder, std::uint32_t _pitch, std::size_t _size, std::string & _buffer )
    {
        // The 0xEE fill marks every byte the decoder does not write; s_expectRows expects it
        // wherever no row lands.
        _buffer.assign( _size, '\xEE' );

        if( setImageOptions( _decoder, 0, _pitch, 1 ) == false )
        {
            return false;
        }

        // Success means decode reported the whole destination size, not the number of bytes
        // copied, so a level with no columns still passes.
        return _decoder->decode( &_buffer[0], _size ) == _size;
    }

    // Rows of _width bytes, _pitch apart in _buffer, _rowSize apart in _source; the bytes
    // between rows and after the last are untouched.
    void s_expectRows( const std::string & _buffer, const std::string & _source, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch, std::uint32_t _rowSize )
    {
        std::string expected( _buffer.size(), '\xEE' );

        for( std::uint32_t r = 0; r != _height; ++r )
        {
            // For r = 1, pitch 128 and row size 100, bytes 128..227 of the expected buffer take
            // source bytes 100..199.
            expected.replace( r * _pitch, _width, _source, r * _rowSize, _width );
        }

        EXPECT_EQ( _buffer, expected );
    }
}

TEST_F( ImageCodecACFTest, LevelsAtThePitchLoadInPlaceOthersRowByRow )
{
    // 64 x 64 into a level of pitch 64: straight into the buffer.
    const std::string square = patternBytes( 4096, 3 );
    // 4096 bytes is exactly 64 x 64, so the stored rows already sit at the pitch asked.
    DecoderInterfacePtr decoder = s_prepared( s_file( 1, 64, 64, {square} ) );
    ASSERT_NE( decoder, nullptr );

    const ImageCodecDataInfo * info = imageInfo( decoder );
    EXPECT_EQ( info->width, 64u );
    EXPECT_EQ( info->height, 64u );
    EXPECT_EQ( info->mipmaps, 1u );
    EXPECT_EQ( info->channels, 1u );
    EXPECT_EQ( info->format, PF_A8 );

    std::string buffer;
    ASSERT_TRUE( s_decodeLevel( decoder, 64, 4096, buffer ) );
    EXPECT_EQ( buffer, square );

    // 100 x 50 stored tightly into a 128 x 64 level: 50 rows of 100 bytes, 128 apart.
    const std::string tight = patternBytes( 5000, 4 );
    // 5000 bytes is 100 x 50 with no padding. The destination of 8192 bytes is 128 x 64, and each
    // 100-byte row lands 128 bytes after the one before.
    decoder = s_prepared( s_file( 1, 100, 50, {tight} ) );
    ASSERT_NE( decoder, nullptr );
    ASSERT_TRUE( s_decodeLevel( decoder, 128, 8192, buffer ) );
    s_expectRows( buffer, tight, 100, 50, 128, 100 );

    // Level 1 of an 8 x 4 image is 4 x 2: its own rows, not those of level 0.
    const std::string level0 = patternBytes( 32, 5 );
    const std::string level1 = patternBytes( 8, 6 );
    // The levels hold 32 bytes for 8 x 4 and 8 bytes for 4 x 2. The second decode on the same
    // decoder takes level 1, and its 16-byte pitch leaves 12 bytes of fill after each 4-byte row.
    decoder = s_prepared( s_file( 1, 8, 4, {level0, level1} ) );
    ASSERT_NE( decoder, nullptr );
    ASSERT_TRUE( s_decodeLevel( decoder, 16, 64, buffer ) );
    s_expectRows( buffer, level0, 8, 4, 16, 8 );
    ASSERT_TRUE( s_decodeLevel( decoder, 16, 32, buffer ) );
    s_expectRows( buffer, level1, 4, 2, 16, 4 );
}

TEST_F( ImageCodecACFTest, EncoderWritesTextureSizedLevelsThatReadBack )
{
    // 100 x 50 alpha: the texture size of the level is 128 x 64, rows padded to 128.
    const std::string pixels = patternBytes( 8192 + 2048, 7 );

    ImageCodecDataInfo info;
    info.width = 100;
    info.height = 50;
    info.channels = 1;
    info.format = PF_A8;
    info.mipmaps = 2;

    std::size_t result = 0;
    const std::string file = encodeToString<ImageEncoderACF>( "acfImage", pixels.data(), &info, result );
    EXPECT_EQ( result, 1u );
    // The header keeps 100 x 50, while each block holds the padded texture level.
    EXPECT_EQ( file, s_file( 1, 100, 50, {pixels.substr( 0, 8192 ), pixels.substr( 8192, 2048 )} ) );

    DecoderInterfacePtr decoder = s_prepared( file );
    ASSERT_NE( decoder, nullptr );

    std::string buffer;
    // The destination must hold the stored level; its rows are copied to the pitch asked.
    ASSERT_TRUE( s_decodeLevel( decoder, 100, 8192, buffer ) );
    s_expectRows( buffer, pixels, 100, 50, 100, 128 );
    ASSERT_TRUE( s_decodeLevel( decoder, 50, 2048, buffer ) );
    // Level 1 is 50 x 25, with its stored rows 64 apart.
    s_expectRows( buffer, pixels.substr( 8192 ), 50, 25, 50, 64 );

    // Sizes below 4 are written as given.
    info.width = 2;
    info.height = 2;
    info.mipmaps = 1;
    EXPECT_EQ( encodeToString<ImageEncoderACF>( "acfImage", pixels.data(), &info, result ), s_file( 1, 2, 2, {pixels.substr( 0, 4 )} ) );

    // A stream that stops taking bytes in the header or in a level.
    for( std::size_t limit : {10u, 30u} )
    {
        TestServices::get().logger().clear();
        encodeToString<ImageEncoderACF>( "acfImage", pixels.data(), &info, result, limit );
        EXPECT_EQ( result, 0u );
        EXPECT_TRUE( TestServices::get().logger().contains( limit == 10 ? "ImageEncoderACF::encode invalid write magic header\n" : "ImageEncoderACF::encode invalid write buffer\n" ) );
    }
}

TEST_F( ImageCodecACFTest, DamagedFilesAndSmallBuffersFailCleanly )
{
    std::string buffer;

    // A stored level larger than the destination.
    DecoderInterfacePtr decoder = s_prepared( s_file( 1, 100, 100, {patternBytes( 10000, 1 )} ) );
    ASSERT_NE( decoder, nullptr );
    EXPECT_FALSE( s_decodeLevel( decoder, 128, 8192, buffer ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderACF::decode overrlow data size 10000 need 8192\n" );

    struct Case
    {
        const char * name;
        std::string file;
        std::uint32_t pitch;
        std::size_t size;
        const char * message;
    };

    // With no block at all there is nothing to load, and 90 bytes fits no 10 x 10 level. The pitch
    // must be at least the width of 10. The last row must also end inside the buffer: 9 x 16 + 10
    // = 154 bytes, past the 150 given.
    const Case cases[] = {
        {"no level block", s_file( 1, 4, 4, {} ), 4, 16, "ImageDecoderACF::decode invalid load data size\n"},
        {"block of no level size", s_file( 1, 10, 10, {patternBytes( 90, 1 )} ), 16, 160, "ImageDecoderACF::decode invalid level size 90 for 10 x 10\n"},
        {"pitch narrower than a row", s_file( 1, 10, 10, {patternBytes( 100, 1 )} ), 8, 100, "ImageDecoderACF::decode invalid pitch 8 for 10 x 10\n"},
        {"last row past the buffer", s_file( 1, 10, 10, {patternBytes( 100, 1 )} ), 16, 150, "ImageDecoderACF::decode invalid pitch 16 for 10 x 10\n"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        decoder = s_prepared( c.file );
        ASSERT_NE( decoder, nullptr );
        EXPECT_FALSE( s_decodeLevel( decoder, c.pitch, c.size, buffer ) );
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) );
    }

    // No pixels: refused before any level is read.
    for( const std::string & empty : {s_file( 1, 0, 4, {""} ), s_file( 1, 4, 0, {""} )} )
    {
        TestServices::get().logger().clear();
        // A zero width or height is refused by prepareData itself, before any block is looked at.
        EXPECT_EQ( s_prepared( empty ), nullptr );
        EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderACF::_prepareData invalid size " ) );
    }

    // A level past the end of the chain has no columns: nothing to copy, nothing read.
    decoder = s_prepared( s_file( 1, 1, 4, {patternBytes( 4, 1 ), ""} ) );
    ASSERT_NE( decoder, nullptr );
    EXPECT_TRUE( s_decodeLevel( decoder, 4, 16, buffer ) );
    // Level 1 decodes as a success of the full 8 bytes while writing none of them, as the 0xEE
    // check shows.
    EXPECT_TRUE( s_decodeLevel( decoder, 4, 8, buffer ) );
    EXPECT_EQ( buffer, std::string( 8, '\xEE' ) );

    TestServices::get().logger().clear();
    // Version 2 fails the magic header check even though the magic itself is right.
    EXPECT_EQ( s_prepared( s_file( 2, 4, 4, {} ) ), nullptr );
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderACF::_prepareData invalid load magic header\n" ) );

    const std::string two = s_file( 1, 8, 4, {patternBytes( 32, 1 ), patternBytes( 8, 2 )} );
    // Each shortened copy of the two-level file must fail somewhere: the lambda is true only when
    // preparing and both level decodes succeed.
    expectEveryPrefixFails( two, []( const std::string & _file ) {
        DecoderInterfacePtr cut = s_prepared( _file );
        std::string level;
        return cut != nullptr && s_decodeLevel( cut, 8, 32, level ) && s_decodeLevel( cut, 4, 8, level );
    } );
}
