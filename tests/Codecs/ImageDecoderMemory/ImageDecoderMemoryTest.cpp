/*
 * Tests the two decoders for raw pixel rows: ImageDecoderMemory reads packed rows straight from
 * the stream, and ImageDecoderArchive first decompresses an lz4 block of them. One parameterised
 * suite runs the same cases over both. The stream holds a 5 x 3 image packed at its channel count;
 * decoding lays each row out pitch apart as four-byte pixels. s_decoder prepares the stream and
 * only then sets the codec info, the order every test here follows. Refusals must leave the
 * caller's buffer as filled.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderMemory/ImageDecoderMemory.h"
#include "Codecs/ImageDecoderArchive/ImageDecoderArchive.h"

#include "Interface/File/ArchiveServiceInterface.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/CompressedImageFiles.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    typedef std::vector<std::uint8_t> Bytes;

    const std::uint32_t s_width = 5;
    const std::uint32_t s_height = 3;

    // The packed rows the stream holds.
    std::string s_rows( std::uint32_t _channels )
    {
        // 5 x 3 x channels bytes: 60 for four channels, 45 for three.
        return levelBytes( s_width * s_height * _channels, 1 );
    }

    // The lz4 block of the packed rows.
    std::string s_block( const std::string & _rows )
    {
        ArchivatorInterfacePtr archivator = CodecsEnvironment::archivator( "lz4" );

        // The buffer starts at compressBound bytes and is trimmed to the size compress reports;
        // compress's own result is not checked.
        std::string block( archivator->compressBound( static_cast<std::uint32_t>(_rows.size()) ), '\0' );
        std::uint32_t size = 0;
        archivator->compress( &block[0], static_cast<std::uint32_t>(block.size()), _rows.data(), static_cast<std::uint32_t>(_rows.size()), size );
        block.resize( size );

        return block;
    }

    enum class Kind
    {
        Memory,
        Archive,
    };

    DecoderInterfacePtr s_decoder( Kind _kind, std::uint32_t _channels, const std::string & _rows, bool _exposeMemory = false )
    {
        DecoderInterfacePtr decoder;

        if( _kind == Kind::Memory )
        {
            decoder = makeDecoder<ImageDecoderMemory>( "memoryImage" );
            // The result of prepareData is not checked here; the decode results are what the tests
            // assert.
            decoder->prepareData( testStream( _rows, _exposeMemory ) );
        }
        else
        {
            decoder = makeDecoder<ImageDecoderArchive>( "archiveImage" );
            ImageDecoderArchive * archive = static_cast<ImageDecoderArchive *>(decoder.get());
            archive->setArchivator( CodecsEnvironment::archivator( "lz4" ) );
            // The uncompressed size must be the packed rows' byte count; the archive test below
            // shows 0 and 4096 refused against 60.
            archive->setUncompressSize( static_cast<std::uint32_t>(_rows.size()) );
            decoder->prepareData( testStream( s_block( _rows ), _exposeMemory ) );
        }

        ImageCodecDataInfo info;
        info.width = s_width;
        info.height = s_height;
        info.channels = _channels;
        // Width, height and channels come only from this info, since the stream holds nothing but
        // pixel bytes.
        decoder->setCodecDataInfo( &info );

        return decoder;
    }

    class ImageDecoderMemoryTest
        : public ::testing::TestWithParam<Kind>
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };
}

TEST_P( ImageDecoderMemoryTest, RowsLandPitchApartAndWidenToFour )
{
    struct Case
    {
        std::uint32_t channels;
        std::uint32_t pitch;
        bool exposeMemory;
    };

    // Pitch 20 is packed (5 x 4); 26 and 22 leave 6 and 2 gap bytes; 21 is an odd pitch.
    // Three-channel rows are widened to four bytes, and two cases read through the stream with
    // exposeMemory set.
    const Case cases[] = {
        {4, s_width * 4, false},
        {4, s_width * 4 + 6, false},
        {3, s_width * 4, false},
        {3, s_width * 4 + 2, true},
        {4, s_width * 4 + 1, true},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.channels << " channels, pitch " << c.pitch );

        const std::string rows = s_rows( c.channels );
        DecoderInterfacePtr decoder = s_decoder( GetParam(), c.channels, rows, c.exposeMemory );

        Bytes buffer( c.pitch * s_height, 0xEE );
        ASSERT_TRUE( setImageOptions( decoder, 0, c.pitch, 4 ) );

        // The bytes read, not the bytes written.
        EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), rows.size() );

        for( std::uint32_t r = 0; r != s_height; ++r )
        {
            for( std::uint32_t x = 0; x != s_width; ++x )
            {
                const std::uint8_t * got = buffer.data() + r * c.pitch + x * 4;
                const char * want = rows.data() + (r * s_width + x) * c.channels;

                for( std::uint32_t k = 0; k != 3; ++k )
                {
                    EXPECT_EQ( got[k], static_cast<std::uint8_t>(want[k]) );
                }

                // Three-channel data has no alpha, so the fourth byte is 255.
                EXPECT_EQ( got[3], c.channels == 4 ? static_cast<std::uint8_t>(want[3]) : 255 );
            }

            // Bytes from 20 up to the pitch are the gap and must keep 0xEE.
            for( std::uint32_t i = s_width * 4; i != c.pitch; ++i )
            {
                EXPECT_EQ( buffer[r * c.pitch + i], 0xEE );
            }
        }
    }
}

TEST_P( ImageDecoderMemoryTest, RefusedWithoutWritingAByte )
{
    struct Case
    {
        const char * name;
        std::uint32_t dataChannels;
        std::uint32_t wantChannels;
        std::uint32_t pitch;
        std::size_t size;
        const char * message;
    };

    // One channel, and four into three, are refused without a log line. 59 bytes is one short of
    // 20 x 3, and that message names ImageDecoderMemory for both kinds. Pitch 15 is below 5 x 4 =
    // 20, and that message names the decoder in use.
    const Case cases[] = {
        {"one channel", 1, 4, 20, 60, ""},
        {"four into three", 4, 3, 20, 60, ""},
        {"one byte short", 4, 4, 20, 59, "ImageDecoderMemory::decode invalid bufferSize 59 != (20 * 3)\n"},
        {"pitch below four a pixel", 3, 4, 15, 45, GetParam() == Kind::Memory
            ? "ImageDecoderMemory::decode invalid pitch 15 for width 5 channels 4\n"
            : "ImageDecoderArchive::decode invalid pitch 15 for width 5 channels 4\n"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        DecoderInterfacePtr decoder = s_decoder( GetParam(), c.dataChannels, s_rows( c.dataChannels ) );

        Bytes buffer( c.size, 0xEE );
        ASSERT_TRUE( setImageOptions( decoder, 0, c.pitch, c.wantChannels ) );
        EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), 0u );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
        // Every refusal must leave the whole buffer at 0xEE.
        EXPECT_EQ( buffer, Bytes( c.size, 0xEE ) );
    }
}

INSTANTIATE_TEST_SUITE_P( MemoryAndArchive, ImageDecoderMemoryTest, ::testing::Values( Kind::Memory, Kind::Archive ) );

TEST( ImageDecoderMemoryShortTest, AStreamShorterThanTheImageFails )
{
    TestServices::get().logger().clear();

    // The stream is cut to 50 of the 60 bytes a four-channel image needs.
    DecoderInterfacePtr decoder = s_decoder( Kind::Memory, 4, s_rows( 4 ).substr( 0, 50 ) );

    // Both the packed pitch and a 4-byte gap fail, on the same decoder, each logging once.
    for( std::uint32_t pitch : {20u, 24u} )
    {
        Bytes buffer( pitch * s_height, 0xEE );
        ASSERT_TRUE( setImageOptions( decoder, 0, pitch, 4 ) );
        EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), 0u );
    }

    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderMemory::decode read 50 of 60 bytes\n"
        "ImageDecoderMemory::decode read 50 of 60 bytes\n" );
}

TEST( ImageDecoderArchiveTest, WithoutArchivatorOrRightSizeNothingIsDecompressed )
{
    const std::string rows = s_rows( 4 );

    struct Case
    {
        const char * name;
        bool archivator;
        std::uint32_t uncompressSize;
        std::string stream;
        const char * message;
    };

    const std::string block = s_block( rows );

    // Missing archivator and wrong sizes are logged; the last three fail while decompressing and
    // their log text is not checked. The "block of fewer bytes" case compresses only 50 bytes, so
    // it expands short of 60.
    const Case cases[] = {
        {"no archivator", false, 60, s_block( rows ), "ImageDecoderArchive::decode no archivator\n"},
        {"no size", true, 0, s_block( rows ), "ImageDecoderArchive::decode invalid uncompress size 0 need 60\n"},
        {"larger than the image", true, 4096, s_block( rows ), "ImageDecoderArchive::decode invalid uncompress size 4096 need 60\n"},
        {"block of fewer bytes", true, 60, s_block( rows.substr( 0, 50 ) ), ""},
        {"cut block", true, 60, block.substr( 0, block.size() - 10 ), ""},
        {"empty stream", true, 60, "", ""},
    };

    // Pitch 20 is packed (5 x 4); 28 leaves an 8-byte gap per row.
    for( std::uint32_t pitch : {20u, 28u} )
    {
        for( const Case & c : cases )
        {
            SCOPED_TRACE( testing::Message() << c.name << ", pitch " << pitch );
            TestServices::get().logger().clear();

            DecoderInterfacePtr decoder = makeDecoder<ImageDecoderArchive>( "archiveImage" );
            ImageDecoderArchive * archive = static_cast<ImageDecoderArchive *>(decoder.get());

            if( c.archivator == true )
            {
                archive->setArchivator( CodecsEnvironment::archivator( "lz4" ) );
            }

            archive->setUncompressSize( c.uncompressSize );
            // prepareData succeeds even without an archivator, with size 0 or on an empty stream;
            // these cases fail only at decode.
            ASSERT_TRUE( decoder->prepareData( testStream( c.stream ) ) );

            ImageCodecDataInfo info;
            info.width = s_width;
            info.height = s_height;
            info.channels = 4;
            decoder->setCodecDataInfo( &info );

            Bytes buffer( pitch * s_height, 0xEE );
            ASSERT_TRUE( setImageOptions( decoder, 0, pitch, 4 ) );
            EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), 0u );

            // An empty message means the log is not checked for that case.
            if( c.message[0] != '\0' )
            {
                EXPECT_EQ( TestServices::get().logger().text(), c.message );
            }

            // A failed decompression may have written into a packed buffer; with a gap nothing
            // reaches the caller.
            if( pitch != 20 )
            {
                EXPECT_EQ( buffer, Bytes( pitch * s_height, 0xEE ) );
            }
        }
    }
}
