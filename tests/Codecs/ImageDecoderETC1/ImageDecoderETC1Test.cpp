/*
 * Tests the ETC1 decoder on PKM files made by writePkmFile. prepareData reads the header, fills
 * the data info from the padded sizes, then judges the padding and the data size. decode then
 * hands out the levels in turn, and rewind restarts them.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderETC1/ImageDecoderETC1.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/CompressedImageFiles.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class ImageDecoderETC1Test
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };
}

TEST_F( ImageDecoderETC1Test, HeadersAcceptedAndRefused )
{
    struct Case
    {
        const char * name;
        PkmFile file;
        bool accepted;
        const char * message;
    };

    PkmFile large;
    // Height 125 is padded to 128, 3 short of the padded size, which is accepted.
    large.paddedWidth = 128;
    large.paddedHeight = 128;
    large.width = 128;
    large.height = 125;

    PkmFile padded;
    padded.paddedWidth = 8;
    padded.width = 5;

    // A pad of 4, a whole block, is refused without a log line, as is a padded width below the
    // image width.
    PkmFile overPadded;
    overPadded.paddedWidth = 8;
    overPadded.width = 4;

    PkmFile underPadded;
    underPadded.width = 5;

    PkmFile magic;
    magic.magic = "PKM 20";

    // The data type has to fit in 255; the refusal logs the same line as a bad magic.
    PkmFile highType;
    highType.dataType = 0x100;

    const Case cases[] = {
        {"128 x 128", large, true, ""},
        {"padded by 3", padded, true, ""},
        {"padded by 4", overPadded, false, ""},
        {"padded below the image", underPadded, false, ""},
        {"version 20", magic, false, "ImageDecoderETC1::initialize Bad or not ETC1 file\n"},
        {"data type above 255", highType, false, "ImageDecoderETC1::initialize Bad or not ETC1 file\n"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderETC1>( "etcImage" );
        // 128 x 128 / 2 bytes is half a byte per pixel, enough for the largest image here.
        EXPECT_EQ( decoder->prepareData( testStream( writePkmFile( c.file, levelBytes( 128 * 128 / 2, 0 ) ) ) ), c.accepted );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
    }

    // The data info is filled before the padding is judged.
    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderETC1>( "etcImage" );
    EXPECT_FALSE( decoder->prepareData( testStream( writePkmFile( overPadded, levelBytes( 64, 0 ) ) ) ) );
    // The info carries the padded width 8, not the image width 4.
    EXPECT_EQ( imageInfo( decoder )->width, 8u );

    DecoderInterfacePtr big = makeDecoder<ImageDecoderETC1>( "etcImage" );
    ASSERT_TRUE( big->prepareData( testStream( writePkmFile( large, levelBytes( 128 * 128 / 2, 0 ) ) ) ) );

    const ImageCodecDataInfo * info = imageInfo( big );
    EXPECT_EQ( info->width, 128u );
    // The height is the padded one too: 128 rather than 125.
    EXPECT_EQ( info->height, 128u );
    EXPECT_EQ( info->channels, 3u );
    EXPECT_EQ( info->mipmaps, 1u );
    EXPECT_EQ( info->format, PF_ETC1 );
}

TEST_F( ImageDecoderETC1Test, LevelsFollowOneAnotherAndMustBeInTheFile )
{
    PkmFile file;
    file.paddedWidth = 8;
    file.paddedHeight = 8;
    file.width = 8;
    file.height = 8;
    // With this data type the 8 x 8 file reports three levels, as checked below.
    file.dataType = 2;

    // 8 x 8, 4 x 4 and 2 x 2: 32, 8 and 8 bytes.
    const std::string levels = levelBytes( 32, 0 ) + levelBytes( 8, 100 ) + levelBytes( 8, 200 );

    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderETC1>( "etcImage" );
    ASSERT_TRUE( decoder->prepareData( testStream( writePkmFile( file, levels ) ) ) );
    EXPECT_EQ( imageInfo( decoder )->mipmaps, 3u );

    std::string all;
    // 8 x 8 at half a byte per pixel is 32 bytes and 4 x 4 is 8. A 2 x 2 level still takes one
    // whole 4 x 4 block of 8 bytes.
    for( std::size_t size : {32u, 8u, 8u} )
    {
        std::string data( size, '\0' );
        EXPECT_EQ( decoder->decode( &data[0], size ), size );
        all += data;
    }

    EXPECT_EQ( all, levels );

    // Nothing left: a failure, not a level of old bytes.
    std::string more( 8, '\0' );
    // Past the third level, decode returns 0.
    EXPECT_EQ( decoder->decode( &more[0], 8 ), 0u );

    ASSERT_TRUE( decoder->rewind() );
    std::string first( 32, '\0' );
    EXPECT_EQ( decoder->decode( &first[0], 32 ), 32u );
    EXPECT_EQ( first, levels.substr( 0, 32 ) );

    TestServices::get().logger().clear();
    DecoderInterfacePtr cut = makeDecoder<ImageDecoderETC1>( "etcImage" );
    // 47 bytes is one short of 32 + 8 + 8 = 48; the refusal gives both counts.
    EXPECT_FALSE( cut->prepareData( testStream( writePkmFile( file, levels.substr( 0, 47 ) ) ) ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderETC1::initialize file holds 47 bytes of data, the image needs 48\n" );
}
