/*
 * Tests the DDS decoder on files built by writeDdsFile from a DdsFile description and the level
 * bytes that follow its header. Header checks run in prepareData and log one line per refusal. The
 * data info then gives the size, the format and a mipmap count read from the header and checked
 * against the bytes the file holds. decode returns successive levels from their own offsets, and
 * rewind goes back to the top level. The shared s_dxt1Levels holds the levels of an 8 x 8 DXT1
 * image, so a level read from a wrong offset shows.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderDDS/ImageDecoderDDS.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/CompressedImageFiles.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class ImageDecoderDDSTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };

    // 8 x 8 DXT1 with its 4 x 4, 2 x 2 and 1 x 1 levels: 32, 8, 8 and 8 bytes.
    const std::string s_dxt1Levels = levelBytes( 32, 0 ) + levelBytes( 8, 100 ) + levelBytes( 8, 150 ) + levelBytes( 8, 200 );
}

TEST_F( ImageDecoderDDSTest, HeadersAcceptedAndRefused )
{
    // An empty message marks a case that must be accepted with nothing logged.
    struct Case
    {
        const char * name;
        DdsFile file;
        const char * message;
    };

    DdsFile plain;
    plain.width = 8;
    plain.height = 8;

    // Either the header size or the pixel-format size being right is enough; only both zero is
    // refused.
    DdsFile pixelFormatOnly = plain;
    pixelFormatOnly.headerSize = 0;

    DdsFile headerOnly = plain;
    headerOnly.pixelFormatSize = 0;

    DdsFile neither = plain;
    neither.headerSize = 0;
    neither.pixelFormatSize = 0;

    DdsFile magic = plain;
    magic.magic = 0x20534443;

    DdsFile uncompressed = plain;
    uncompressed.pixelFormatFlags = 0x40;

    DdsFile otherCode = plain;
    otherCode.fourcc = "ATI2";

    DdsFile empty = plain;
    empty.width = 0;

    // Each refused case logs exactly its one line, since the whole log text is compared.
    const Case cases[] = {
        {"both sizes right", plain, ""},
        {"pixel-format size only", pixelFormatOnly, ""},
        {"header size only", headerOnly, ""},
        {"neither size", neither, "ImageDecoderDDS::initialize invalid dds file header\n"},
        {"magic", magic, "ImageDecoderDDS::initialize invalid dds magic\n"},
        {"uncompressed", uncompressed, "ImageDecoderDDS::initialize dds file no compress\n"},
        {"unknown code", otherCode, "ImageDecoderDDS::initialize unsupported dds fourcc 0x32495441\n"},
        {"no pixels", empty, "ImageDecoderDDS::initialize invalid image 0x8 mipmaps 1 format 17\n"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderDDS>( "ddsImage" );
        // Acceptance is expected exactly when the case has no message.
        EXPECT_EQ( decoder->prepareData( testStream( writeDdsFile( c.file, s_dxt1Levels ) ) ), c.message[0] == '\0' );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
    }

    // Cut inside the header.
    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderDDS>( "ddsImage" );
    // 60 bytes stops inside the header, which is refused with the same message as bad header
    // sizes.
    EXPECT_FALSE( decoder->prepareData( testStream( writeDdsFile( plain, "" ).substr( 0, 60 ) ) ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderDDS::initialize invalid dds file header\n" ) );
}

TEST_F( ImageDecoderDDSTest, DataInfoFromTheHeader )
{
    struct Case
    {
        const char * fourcc;
        std::uint32_t flags;
        std::uint32_t count;
        PixelFormat format;
        std::uint32_t mipmaps;
    };

    // The count is used only when flags is 0x20000; with flags 0 the image has one level whatever
    // the count. Here a count of 3 gives 4 levels and a count of 1 gives 2. That is because the
    // file holds the levels twice over, 112 bytes, so the extra level fits.
    const Case cases[] = {
        {"DXT1", 0x20000, 3, PF_DXT1, 4},
        {"DXT1", 0, 3, PF_DXT1, 1},
        {"DXT2", 0, 0, PF_DXT2, 1},
        {"DXT3", 0, 0, PF_DXT3, 1},
        {"DXT4", 0, 0, PF_DXT4, 1},
        {"DXT5", 0x20000, 1, PF_DXT5, 2},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.fourcc );

        DdsFile file;
        file.width = 8;
        file.height = 8;
        file.flags = c.flags;
        file.mipmapCount = c.count;
        file.fourcc = c.fourcc;

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderDDS>( "ddsImage" );
        ASSERT_TRUE( decoder->prepareData( testStream( writeDdsFile( file, s_dxt1Levels + s_dxt1Levels ) ) ) );

        const ImageCodecDataInfo * info = imageInfo( decoder );
        EXPECT_EQ( info->width, 8u );
        EXPECT_EQ( info->height, 8u );
        // Every format reports 3 channels and depth 1.
        EXPECT_EQ( info->channels, 3u );
        EXPECT_EQ( info->depth, 1u );
        EXPECT_EQ( info->format, c.format );
        EXPECT_EQ( info->mipmaps, c.mipmaps );
    }
}

TEST_F( ImageDecoderDDSTest, TheCountIncludesTheTopLevelAsWritersWriteIt )
{
    // Files holding exactly the levels of an 8 x 8 DXT1 image (32, 8, 8, 8 bytes) that writers
    // make: the count is every level. A count of the levels below the top is read so only where
    // the file holds that one level more.
    struct Case
    {
        std::uint32_t flags;
        std::uint32_t count;
        std::size_t levels;
        std::uint32_t mipmaps;
    };

    // Each row gives flags, count, levels held in the file and expected mipmaps. A count of 3 over
    // 4 stored levels gives 4, while a count of 4 over 4 stays 4. A count of 0 still means the top
    // level alone.
    const Case cases[] = {
        {0x20000, 4, 4, 4},
        {0x20000, 2, 2, 2},
        {0x20000, 1, 1, 1},
        {0x20000, 0, 1, 1},
        {0x20000, 3, 4, 4},
        {0x20000, 1, 2, 2},
        {0, 4, 4, 1},
    };

    const std::size_t sizes[] = {32, 8, 8, 8};

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.count );
        TestServices::get().logger().clear();

        std::size_t bytes = 0;
        // Sums the first c.levels sizes; for example, 2 levels give 32 + 8 = 40 bytes.
        for( std::size_t level = 0; level != c.levels; ++level )
        {
            bytes += sizes[level];
        }

        DdsFile file;
        file.width = 8;
        file.height = 8;
        file.flags = c.flags;
        file.mipmapCount = c.count;

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderDDS>( "ddsImage" );
        ASSERT_TRUE( decoder->prepareData( testStream( writeDdsFile( file, s_dxt1Levels.substr( 0, bytes ) ) ) ) ) << TestServices::get().logger().text();
        EXPECT_EQ( imageInfo( decoder )->mipmaps, c.mipmaps );
    }
}

TEST_F( ImageDecoderDDSTest, EachLevelComesFromItsOwnOffset )
{
    DdsFile file;
    file.width = 8;
    file.height = 8;
    file.flags = 0x20000;
    file.mipmapCount = 3;

    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderDDS>( "ddsImage" );
    ASSERT_TRUE( decoder->prepareData( testStream( writeDdsFile( file, s_dxt1Levels ) ) ) );

    const std::size_t sizes[] = {32, 8, 8, 8};
    std::string all;

    // Each decode returns the next level, so the four reads joined must equal the level bytes in
    // file order.
    for( std::size_t size : sizes )
    {
        std::string level( size, '\0' );
        EXPECT_EQ( decoder->decode( &level[0], size ), size );
        all += level;
    }

    EXPECT_EQ( all, s_dxt1Levels );

    // Past the last level there is nothing to read: a failure, not a level of old bytes.
    std::string more( 8, '\0' );
    // A count of 3 over four stored levels gave 4 mipmaps, so all four are read and a fifth decode
    // finds nothing.
    EXPECT_EQ( decoder->decode( &more[0], 8 ), 0u );
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderDDS::decode read 0 of 8 bytes\n" ) );

    // After rewind the next decode is the top level again.
    ASSERT_TRUE( decoder->rewind() );
    std::string first( 32, '\0' );
    EXPECT_EQ( decoder->decode( &first[0], 32 ), 32u );
    EXPECT_EQ( first, s_dxt1Levels.substr( 0, 32 ) );
}

TEST_F( ImageDecoderDDSTest, AFileShorterThanItsLevelsIsRefused )
{
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t flags;
        std::uint32_t count;
        const char * fourcc;
        std::size_t need;
    };

    // need is the bytes the levels take. It is 48 for three DXT1 levels of 8 x 8 (32 + 8 + 8),
    // since the file holds no level beyond the count, and 56 for four. It is 64 for one DXT5 level
    // of 8 x 8, at 16 bytes per 4 x 4 block. For 5 x 3 DXT1 it is 16, rounded up to 2 x 1 blocks
    // of 8 bytes. A need of 0 marks a count too large to accept.
    const Case cases[] = {
        {8, 8, 0x20000, 3, "DXT1", 48},
        {8, 8, 0x20000, 4, "DXT1", 56},
        {8, 8, 0, 0, "DXT5", 64},
        {5, 3, 0, 0, "DXT1", 16},
        {8, 8, 0x20000, 0xFFFFFFFE, "DXT1", 0},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.need );
        TestServices::get().logger().clear();

        DdsFile file;
        file.width = c.width;
        file.height = c.height;
        file.flags = c.flags;
        file.mipmapCount = c.count;
        file.fourcc = c.fourcc;

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderDDS>( "ddsImage" );

        if( c.need != 0 )
        {
            // Exactly enough is accepted; one byte less is not.
            EXPECT_TRUE( decoder->prepareData( testStream( writeDdsFile( file, levelBytes( c.need, 1 ) ) ) ) );
            EXPECT_FALSE( decoder->prepareData( testStream( writeDdsFile( file, levelBytes( c.need - 1, 1 ) ) ) ) );
            // The refusal names the bytes held and needed; only its start is checked here.
            EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderDDS::initialize file holds " ) );
        }
        else
        {
            EXPECT_FALSE( decoder->prepareData( testStream( writeDdsFile( file, s_dxt1Levels ) ) ) );
            // The count is reported as written, with no level added.
            EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderDDS::initialize invalid image 8x8 mipmaps 4294967294 format 17\n" ) );
        }
    }

    // Sizes that no buffer of the file could hold.
    DdsFile huge;
    // 65535 rounds up to 16384 blocks each way, so the top level alone needs 16384 x 16384 x 8 =
    // 2147483648 bytes, against the 56 bytes held.
    huge.width = 65535;
    huge.height = 65535;

    TestServices::get().logger().clear();

    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderDDS>( "ddsImage" );
    EXPECT_FALSE( decoder->prepareData( testStream( writeDdsFile( huge, s_dxt1Levels ) ) ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderDDS::initialize file holds 56 bytes of data, the image needs 2147483648\n" );
}
