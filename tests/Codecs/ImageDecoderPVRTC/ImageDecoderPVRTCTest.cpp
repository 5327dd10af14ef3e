/*
 * Tests for the PVRTC image decoder, run against files built by writePvrFile from a PvrFile
 * description and the level bytes in s_pvrtcLevels. Each test makes a fresh decoder with
 * makeDecoder, calls prepareData on a test stream, reads the result through imageInfo, and then
 * pulls levels with decode. The shared logger is cleared before each check so that its text shows
 * only what that prepareData or decode logged.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderPVRTC/ImageDecoderPVRTC.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/CompressedImageFiles.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class ImageDecoderPVRTCTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };

    // 8 x 8 PVRTC 4 bits: 32 bytes a level, the small levels padded to 8 x 8.
    const std::string s_pvrtcLevels = levelBytes( 32, 0 ) + levelBytes( 32, 100 ) + levelBytes( 32, 200 );
}

TEST_F( ImageDecoderPVRTCTest, PixelFormatsAndSurfaces )
{
    struct Case
    {
        const char * name;
        PvrFile file;
        bool accepted;
        PixelFormat format;
    };

    PvrFile rgb;
    PvrFile rgba;
    rgba.pixelFormat = 3;
    PvrFile etc1;
    etc1.pixelFormat = 6;
    PvrFile other;
    other.pixelFormat = 7;
    PvrFile high;
    high.pixelFormatHigh = 1;
    PvrFile cube;
    cube.faces = 6;
    PvrFile array;
    array.surfaces = 2;

    // Cube maps and arrays are refused but still report PF_PVRTC4_RGB, so the format is read
    // before the face and surface counts are checked. Format 7 and a nonzero high word give
    // PF_UNKNOWN.
    const Case cases[] = {
        {"PVRTC RGB", rgb, true, PF_PVRTC4_RGB},
        {"PVRTC RGBA", rgba, true, PF_PVRTC4_RGBA},
        {"ETC1", etc1, true, PF_ETC1},
        {"format 7", other, false, PF_UNKNOWN},
        {"high word", high, false, PF_UNKNOWN},
        {"cube map", cube, false, PF_PVRTC4_RGB},
        {"two surfaces", array, false, PF_PVRTC4_RGB},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPVRTC>( "pvrImage" );
        EXPECT_EQ( decoder->prepareData( testStream( writePvrFile( c.file, s_pvrtcLevels ) ) ), c.accepted );
        // Refused files log nothing here, so a rejection of an unsupported layout is not treated
        // as an error.
        EXPECT_EQ( TestServices::get().logger().text(), "" );

        const ImageCodecDataInfo * info = imageInfo( decoder );
        EXPECT_EQ( info->format, c.format );

        if( c.format != PF_UNKNOWN )
        {
            // Three channels are expected for every known format, RGBA and ETC1 included.
            EXPECT_EQ( info->channels, 3u );
            EXPECT_EQ( info->width, 8u );
            EXPECT_EQ( info->height, 8u );
        }
    }
}

TEST_F( ImageDecoderPVRTCTest, LevelsFollowTheMetadataOneAfterAnother )
{
    PvrFile file;
    // With flag 0x100 and a count of 2, three levels fit in the 96 bytes, so 2 + 1 = 3 mipmaps are
    // reported.
    file.flags = 0x100;
    file.mipmapCount = 2;
    file.metadata = "META-DATA-SKIPPED";

    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPVRTC>( "pvrImage" );
    ASSERT_TRUE( decoder->prepareData( testStream( writePvrFile( file, s_pvrtcLevels ) ) ) );
    EXPECT_EQ( imageInfo( decoder )->mipmaps, 3u );

    std::string all;
    for( int level = 0; level != 3; ++level )
    {
        std::string data( 32, '\0' );
        // Each decode call returns the next level in file order, starting right after the
        // metadata.
        EXPECT_EQ( decoder->decode( &data[0], 32 ), 32u );
        all += data;
    }

    EXPECT_EQ( all, s_pvrtcLevels );

    // After rewind, decode starts again from the top level.
    ASSERT_TRUE( decoder->rewind() );
    std::string first( 32, '\0' );
    EXPECT_EQ( decoder->decode( &first[0], 32 ), 32u );
    EXPECT_EQ( first, s_pvrtcLevels.substr( 0, 32 ) );

    // Writers set no flag and count every level, the top one too; with the flag, a count of
    // the levels below the top is read so only where the file holds that one level more.
    struct Case
    {
        std::uint32_t flags;
        std::uint32_t count;
        std::size_t bytes;
        std::uint32_t mipmaps;
    };

    const Case cases[] = {
        {0, 3, 96, 3},
        {0, 2, 96, 2},
        {0, 1, 32, 1},
        {0, 0, 32, 1},
        {0x100, 3, 96, 3},
        {0x100, 1, 32, 1},
        {0x100, 1, 64, 2},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.count );

        PvrFile real;
        real.flags = c.flags;
        real.mipmapCount = c.count;

        DecoderInterfacePtr levels = makeDecoder<ImageDecoderPVRTC>( "pvrImage" );
        ASSERT_TRUE( levels->prepareData( testStream( writePvrFile( real, s_pvrtcLevels.substr( 0, c.bytes ) ) ) ) );
        EXPECT_EQ( imageInfo( levels )->mipmaps, c.mipmaps );
    }
}

TEST_F( ImageDecoderPVRTCTest, SizesAreCheckedAgainstTheFile )
{
    PvrFile file;
    file.flags = 0x100;
    file.mipmapCount = 2;

    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPVRTC>( "pvrImage" );
    // Flag and count 2: three levels would need 96 bytes, which do not fit, so two levels are
    // used, and those need 64 bytes, one more than the 63 given.
    EXPECT_FALSE( decoder->prepareData( testStream( writePvrFile( file, s_pvrtcLevels.substr( 0, 63 ) ) ) ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderPVRTC::initialize file holds 63 bytes of data, the image needs 64\n" );

    // Metadata said to run past the end of the file.
    TestServices::get().logger().clear();

    std::string lying = writePvrFile( PvrFile(), s_pvrtcLevels );
    // Bytes 48 to 51 are the header's last four bytes. Set to all ones, the metadata they describe
    // covers the rest of the file, so no image data is left.
    lying[48] = '\xFF';
    lying[49] = '\xFF';
    lying[50] = '\xFF';
    lying[51] = '\xFF';
    EXPECT_FALSE( decoder->prepareData( testStream( lying ) ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderPVRTC::initialize file holds 0 bytes of data, the image needs 32\n" );

    // A header cut short.
    TestServices::get().logger().clear();
    // Cutting to 51 bytes leaves the header one byte short, which is refused before any size
    // check.
    EXPECT_FALSE( decoder->prepareData( testStream( lying.substr( 0, 51 ) ) ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderPVRTC::initialize invalid pvr header\n" );

    // A level asked for past the data.
    TestServices::get().logger().clear();
    ASSERT_TRUE( decoder->prepareData( testStream( writePvrFile( PvrFile(), s_pvrtcLevels.substr( 0, 40 ) ) ) ) );
    std::string level( 32, '\0' );
    EXPECT_EQ( decoder->decode( &level[0], 32 ), 32u );
    // Of 40 data bytes, one 32-byte level fits. The 8 left are not a level, so the second decode
    // returns 0.
    EXPECT_EQ( decoder->decode( &level[0], 32 ), 0u );
}
