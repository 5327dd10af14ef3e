/*
 * Tests the PNG decoder and encoder on files made by writePngFile from PngImage descriptions. Each
 * colour type must decode to blue-green-red order with alpha where present, into a caller buffer
 * whose row gaps keep their fill. The tests cover refusals at prepare (bit depth, interlacing, not
 * a PNG) and at decode (channel and flag combinations, buffer and pitch sizes, truncated or
 * corrupted data), plus rewind and encoder round trips. s_prepared and s_decode wrap the
 * prepareData, setImageOptions and decode order that the tests use.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"
#include "Codecs/ImageEncoderPNG/ImageEncoderPNG.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/PngFileWriter.h"
#include "Support/StringOutput.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

#include <png.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    typedef std::vector<std::uint8_t> Bytes;

    // 3 x 2 pixels in the library's order for each colour type; each sample distinct.
    PngImage s_image( int _colorType, std::uint32_t _width = 3, std::uint32_t _height = 2 )
    {
        PngImage image;
        image.width = _width;
        image.height = _height;
        image.colorType = _colorType;

        // Samples per pixel: RGB 3, RGBA 4, gray with alpha 2, and 1 for gray and palette indices.
        const std::uint32_t samples = _colorType == PNG_COLOR_TYPE_RGB ? 3
            : _colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
            : _colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;

        for( std::uint32_t i = 0; i != _width * _height * samples; ++i )
        {
            // Sample i is 10 + 7i modulo 256 after the cast: i = 35 gives 255 and i = 36 wraps to
            // 6. For the 64 x 64 images below the values cycle.
            image.rows.push_back( static_cast<std::uint8_t>(10 + i * 7) );
        }

        // 256 entries of (i, 255 - i, i / 2), 768 bytes, so every possible index sample has a
        // colour.
        if( _colorType == PNG_COLOR_TYPE_PALETTE )
        {
            for( std::uint32_t i = 0; i != 256; ++i )
            {
                image.palette.push_back( static_cast<std::uint8_t>(i) );
                image.palette.push_back( static_cast<std::uint8_t>(255 - i) );
                image.palette.push_back( static_cast<std::uint8_t>(i / 2) );
            }
        }

        return image;
    }

    DecoderInterfacePtr s_prepared( const std::string & _file )
    {
        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPNG>( "pngImage" );

        if( decoder == nullptr || decoder->prepareData( testStream( _file ) ) == false )
        {
            return nullptr;
        }

        return decoder;
    }

    // Decodes into a buffer of _fill bytes; the result is 0 on failure.
    std::size_t s_decode( const DecoderInterfacePtr & _decoder, Bytes & _buffer, std::uint32_t _flags, std::uint32_t _pitch, std::uint32_t _channels, std::uint8_t _fill = 0xEE )
    {
        const ImageCodecDataInfo * info = imageInfo( _decoder );
        // The size is the prepared height times the pitch, so the gap bytes get _fill too.
        _buffer.assign( static_cast<std::size_t>(_pitch) * info->height, _fill );

        if( setImageOptions( _decoder, _flags, _pitch, _channels ) == false )
        {
            return 0;
        }

        return _decoder->decode( _buffer.data(), _buffer.size() );
    }

    class ImageCodecPNGTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };
}

TEST_F( ImageCodecPNGTest, EachColourTypeDecodesToBlueGreenRedAlpha )
{
    struct Case
    {
        const char * name;
        PngImage image;
        std::uint32_t channels;
        // Pixel 0 and pixel 4 as delivered.
        Bytes first;
        Bytes fifth;
    };

    PngImage palette = s_image( PNG_COLOR_TYPE_PALETTE );
    PngImage paletteAlpha = s_image( PNG_COLOR_TYPE_PALETTE );
    // Palette entries 0 to 39 get alpha 128, which covers the indices 10 and 38 checked below.
    paletteAlpha.paletteAlpha.assign( 40, 128 );

    // Samples are 10 + 7i in file order.
    const Case cases[] = {
        {"gray", s_image( PNG_COLOR_TYPE_GRAY ), 1, {10}, {38}},
        {"rgb", s_image( PNG_COLOR_TYPE_RGB ), 3, {24, 17, 10}, {108, 101, 94}},
        {"rgba", s_image( PNG_COLOR_TYPE_RGB_ALPHA ), 4, {24, 17, 10, 31}, {136, 129, 122, 143}},
        // Index i has the colour (i, 255 - i, i / 2); indices 10 and 38.
        {"palette", palette, 3, {5, 245, 10}, {19, 217, 38}},
        // Entries below 40 have alpha 128; the others are opaque.
        {"palette with transparency", paletteAlpha, 4, {5, 245, 10, 128}, {19, 217, 38, 128}},
        // Gray 10 with alpha 17; gray 66 with alpha 73.
        {"gray with alpha", s_image( PNG_COLOR_TYPE_GRAY_ALPHA ), 4, {10, 10, 10, 17}, {66, 66, 66, 73}},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );

        DecoderInterfacePtr decoder = s_prepared( writePngFile( c.image ) );
        ASSERT_NE( decoder, nullptr );

        const ImageCodecDataInfo * info = imageInfo( decoder );
        EXPECT_EQ( info->width, 3u );
        EXPECT_EQ( info->height, 2u );
        EXPECT_EQ( info->channels, c.channels );
        EXPECT_EQ( info->mipmaps, 1u );
        // PNG images report PF_UNKNOWN as their format.
        EXPECT_EQ( info->format, PF_UNKNOWN );

        Bytes buffer;
        // Three pixels plus a 5-byte gap per row.
        const std::uint32_t pitch = 3 * c.channels + 5;
        const std::size_t decoded = s_decode( decoder, buffer, 0, pitch, c.channels );
        // The result must be the whole buffer, pitch x 2, gap included.
        ASSERT_EQ( decoded, buffer.size() );

        EXPECT_EQ( bufferRow( buffer, pitch, 0, c.channels ), c.first );
        // With width 3, pixel 4 is the second pixel of row 1, at pitch + channels.
        EXPECT_EQ( Bytes( buffer.begin() + pitch + c.channels, buffer.begin() + pitch + 2 * c.channels ), c.fifth );

        // The gap at the end of each row keeps its bytes.
        EXPECT_EQ( buffer[pitch - 1], 0xEE );
        EXPECT_EQ( buffer[2 * pitch - 1], 0xEE );
    }
}

TEST_F( ImageCodecPNGTest, ImagesTheEngineDoesNotReadAreRefusedAtPrepare )
{
    struct Case
    {
        int colorType;
        int bitDepth;
        const char * message;
    };

    // 16-bit RGB and 1, 2 and 4-bit gray or palette are all refused at prepare.
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGB, 16, "ImageDecoderPNG::initialize Can't support non 8 bit depth - '16'\n"},
        {PNG_COLOR_TYPE_GRAY, 1, "ImageDecoderPNG::initialize Can't support non 8 bit depth - '1'\n"},
        {PNG_COLOR_TYPE_GRAY, 2, "ImageDecoderPNG::initialize Can't support non 8 bit depth - '2'\n"},
        {PNG_COLOR_TYPE_PALETTE, 4, "ImageDecoderPNG::initialize Can't support non 8 bit depth - '4'\n"},
    };

    for( const Case & c : cases )
    {
        PngImage image = s_image( c.colorType );
        image.bitDepth = c.bitDepth;
        // 48 bytes of 0x05, at least the 36 that 3 x 2 RGB pixels need at 16 bits.
        image.rows.assign( 3 * 2 * 8, 0x05 );

        if( c.colorType == PNG_COLOR_TYPE_PALETTE )
        {
            // 3 << bitDepth bytes is one RGB triple per possible index: 48 bytes for 4-bit.
            image.palette.resize( 3u << c.bitDepth );
        }

        TestServices::get().logger().clear();

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPNG>( "pngImage" );
        EXPECT_FALSE( decoder->prepareData( testStream( writePngFile( image ) ) ) );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );

        // Nothing half-read is decoded.
        Bytes buffer( 64, 0 );
        // The setImageOptions result is ignored; decode must return 0 after a failed prepare
        // whatever the options.
        setImageOptions( decoder, 0, 32, 4 );
        EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), 0u );
    }
}

TEST_F( ImageCodecPNGTest, AnInterlacedImageIsRefusedAtPrepareAndAtRewind )
{
    PngImage image = s_image( PNG_COLOR_TYPE_RGB );
    image.interlaced = true;

    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPNG>( "pngImage" );
    EXPECT_FALSE( decoder->prepareData( testStream( writePngFile( image ) ) ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderPNG::initialize PNG is interlacing (Engine not support to read this png format)\n" );

    TestServices::get().logger().clear();
    // rewind repeats the interlace check and fails with it too, logging from _rewind.
    EXPECT_FALSE( decoder->rewind() );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderPNG::_rewind PNG is interlacing (Engine not support to read this png format)\n" );
}

TEST_F( ImageCodecPNGTest, NotAPngIsRefused )
{
    // An empty stream, the first bytes of a PNG signature only, and a GIF header all give the same
    // message.
    const std::string files[] = {"", "\x89PNG", "GIF89a\x01\x02\x03\x04"};

    for( const std::string & file : files )
    {
        TestServices::get().logger().clear();

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPNG>( "pngImage" );
        EXPECT_FALSE( decoder->prepareData( testStream( file ) ) );
        EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderPNG::initialize Bad or not PNG file\n" );
    }
}

TEST_F( ImageCodecPNGTest, ChannelConversionsIntoTheCallersBuffer )
{
    struct Case
    {
        const char * name;
        int colorType;
        std::uint32_t flags;
        std::uint32_t channels;
        // Pixel 1 of row 0 and the bytes written, with 0xEE where the caller's byte stays.
        Bytes second;
    };

    // RGB pixel 1 is samples 3 to 5, reversed, with alpha 255. Gray into four writes only the
    // fourth byte, the gray value 17, in the default mode as well. RGBA alpha-only writes sample 7
    // = 59 into the fourth byte. The one-channel alpha plane gives 59 for RGBA and 17 for gray,
    // and with both flags set the plane is what gets read.
    const Case cases[] = {
        // Samples: gray 17; RGB 31, 38, 45; RGBA 38, 45, 52, 59.
        {"rgb into four", PNG_COLOR_TYPE_RGB, 0, 4, {45, 38, 31, 255}},
        {"gray into four: the alpha byte", PNG_COLOR_TYPE_GRAY, 0, 4, {0xEE, 0xEE, 0xEE, 17}},
        {"gray, alpha only into four", PNG_COLOR_TYPE_GRAY, DF_WRITE_ALPHA_ONLY, 4, {0xEE, 0xEE, 0xEE, 17}},
        {"rgba, alpha only into four", PNG_COLOR_TYPE_RGB_ALPHA, DF_WRITE_ALPHA_ONLY, 4, {0xEE, 0xEE, 0xEE, 59}},
        {"rgba, alpha plane", PNG_COLOR_TYPE_RGB_ALPHA, DF_READ_ALPHA_ONLY, 1, {59}},
        {"gray, alpha plane", PNG_COLOR_TYPE_GRAY, DF_READ_ALPHA_ONLY, 1, {17}},
        {"rgba, both alpha flags read the plane", PNG_COLOR_TYPE_RGB_ALPHA, DF_READ_ALPHA_ONLY | DF_WRITE_ALPHA_ONLY, 1, {59}},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );

        DecoderInterfacePtr decoder = s_prepared( writePngFile( s_image( c.colorType ) ) );
        ASSERT_NE( decoder, nullptr );

        // Three pixels plus a 3-byte gap per row.
        const std::uint32_t pitch = 3 * c.channels + 3;

        Bytes buffer;
        const std::size_t decoded = s_decode( decoder, buffer, c.flags, pitch, c.channels );
        ASSERT_EQ( decoded, buffer.size() );

        EXPECT_EQ( Bytes( buffer.begin() + c.channels, buffer.begin() + 2 * c.channels ), c.second );

        for( std::uint32_t r = 0; r != 2; ++r )
        {
            // The 3-byte gap of both rows keeps 0xEE.
            EXPECT_EQ( Bytes( buffer.begin() + r * pitch + 3 * c.channels, buffer.begin() + (r + 1) * pitch ), Bytes( 3, 0xEE ) );
        }
    }
}

TEST_F( ImageCodecPNGTest, UnsupportedCombinationsAreRefusedBeforeAnyRowIsRead )
{
    struct Case
    {
        int colorType;
        std::uint32_t flags;
        std::uint32_t channels;
        const char * message;
    };

    // RGBA into 3 and RGB into 1 are refused by default. The alpha plane needs 1 channel from an
    // image with alpha. Writing alpha only is refused for RGB into 4. Flag value 1 is not handled.
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGB_ALPHA, 0, 3, "ImageDecoderPNG::decode DEFAULT not support chanells 4 - 3\n"},
        {PNG_COLOR_TYPE_RGB, 0, 1, "ImageDecoderPNG::decode DEFAULT not support chanells 3 - 1\n"},
        {PNG_COLOR_TYPE_RGB, DF_READ_ALPHA_ONLY, 1, "ImageDecoderPNG::decode DF_READ_ALPHA_ONLY not support chanells 3 - 1\n"},
        {PNG_COLOR_TYPE_RGB_ALPHA, DF_READ_ALPHA_ONLY, 4, "ImageDecoderPNG::decode DF_READ_ALPHA_ONLY not support chanells 4 - 4\n"},
        {PNG_COLOR_TYPE_RGB, DF_WRITE_ALPHA_ONLY, 4, "ImageDecoderPNG::decode DF_WRITE_ALPHA_ONLY not support chanells 3 - 4\n"},
        {PNG_COLOR_TYPE_RGB_ALPHA, 1, 4, "ImageDecoderPNG::decode unsupport options flag 1\n"},
    };

    for( const Case & c : cases )
    {
        std::string file = writePngFile( s_image( c.colorType ) );
        InputStreamInterfacePtr stream = testStream( file );

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPNG>( "pngImage" );
        ASSERT_TRUE( decoder->prepareData( stream ) );

        // Bytes read after prepareData; an unchanged count after the refused decode shows no row
        // data was pulled from the stream.
        const std::uint64_t before = static_cast<TestInputStream *>(stream.get())->bytesRead;
        TestServices::get().logger().clear();

        Bytes buffer;
        EXPECT_EQ( s_decode( decoder, buffer, c.flags, 16, c.channels ), 0u );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
        // 16 x 2 = 32 bytes, all still 0xEE.
        EXPECT_EQ( buffer, Bytes( 32, 0xEE ) );
        EXPECT_EQ( static_cast<TestInputStream *>(stream.get())->bytesRead, before );
    }
}

TEST_F( ImageCodecPNGTest, ABufferOrPitchTooSmallIsRefused )
{
    const std::string file = writePngFile( s_image( PNG_COLOR_TYPE_RGB ) );

    DecoderInterfacePtr decoder = s_prepared( file );
    ASSERT_NE( decoder, nullptr );

    // One byte short of height x pitch.
    Bytes buffer( 2 * 16 - 1, 0xEE );
    ASSERT_TRUE( setImageOptions( decoder, 0, 16, 4 ) );
    EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), 0u );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderPNG::decode invalid bufferSize 31 != (16 * 2)\n" );

    // A pitch narrower than width x channels would run rows into each other and past the end.
    struct Case
    {
        std::uint32_t pitch;
        std::uint32_t channels;
    };

    // Each pitch is below width x channels: 11 < 12, 8 < 9 and 1 < 12. Each case must leave the
    // buffer unchanged.
    const Case cases[] = {{11, 4}, {8, 3}, {1, 4}};

    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        Bytes narrow( 2 * c.pitch, 0xEE );
        ASSERT_TRUE( setImageOptions( decoder, 0, c.pitch, c.channels ) );
        EXPECT_EQ( decoder->decode( narrow.data(), narrow.size() ), 0u );
        EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderPNG::decode invalid pitch" ) );
        EXPECT_EQ( narrow, Bytes( 2 * c.pitch, 0xEE ) );
    }
}

TEST_F( ImageCodecPNGTest, TruncatedAndCorruptedFilesFailThroughTheErrorHandler )
{
    // 64 x 64 RGB, large enough that its last 60 bytes fall past the header.
    const std::string file = writePngFile( s_image( PNG_COLOR_TYPE_RGB, 64, 64 ) );

    // Cut inside the pixel data: the header reads, the rows do not.
    {
        DecoderInterfacePtr decoder = s_prepared( file.substr( 0, file.size() - 60 ) );
        ASSERT_NE( decoder, nullptr );

        TestServices::get().logger().clear();

        Bytes buffer;
        // Pitch 192 = 64 x 3, no gap.
        EXPECT_EQ( s_decode( decoder, buffer, 0, 64 * 3, 3 ), 0u );
        // The library's error is logged through s_handlerError, and decode then logs its own line.
        EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderPNG::s_handlerError '" ) );
        EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderPNG::decode\n" ) );
    }

    // Cut inside the header.
    {
        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPNG>( "pngImage" );
        // 20 bytes keep the 8-byte signature and only part of the header chunk.
        EXPECT_FALSE( decoder->prepareData( testStream( file.substr( 0, 20 ) ) ) );
        EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderPNG::initialize\n" ) );
    }

    // Flipped bytes in every chunk after the header: never a crash, never success with
    // rows the file does not hold.
    for( std::size_t at = 33; at < file.size(); at += 97 )
    {
        std::string bad = file;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderPNG>( "pngImage" );
        if( decoder->prepareData( testStream( bad ) ) == false )
        {
            continue;
        }

        Bytes buffer;
        // A corrupted file that still prepares must fail at decode.
        EXPECT_EQ( s_decode( decoder, buffer, 0, 64 * 3, 3 ), 0u ) << "byte " << at;
    }
}

TEST_F( ImageCodecPNGTest, RewindDecodesTheSamePixelsAgain )
{
    DecoderInterfacePtr decoder = s_prepared( writePngFile( s_image( PNG_COLOR_TYPE_RGB_ALPHA, 8, 5 ) ) );
    ASSERT_NE( decoder, nullptr );

    Bytes first;
    // Pitch 32 = 8 x 4, no gap.
    ASSERT_NE( s_decode( decoder, first, 0, 32, 4 ), 0u );

    // The rows were read once; again needs a rewind.
    Bytes again;
    // Same as in the JPEG rewind test: the rows were consumed, so this second decode returns 0.
    EXPECT_EQ( s_decode( decoder, again, 0, 32, 4 ), 0u );

    ASSERT_TRUE( decoder->rewind() );
    ASSERT_NE( s_decode( decoder, again, 0, 32, 4 ), 0u );
    EXPECT_EQ( again, first );
}

namespace
{
    EncoderInterfacePtr s_encoder( const OutputStreamInterfacePtr & _stream, std::uint32_t _pitch )
    {
        return makeEncoder<ImageEncoderPNG>( "pngImage", _stream, _pitch );
    }
}

TEST_F( ImageCodecPNGTest, EncodedImagesDecodeToTheSamePixels )
{
    for( std::uint32_t channels : {3u, 4u} )
    {
        SCOPED_TRACE( channels );

        const std::uint32_t width = 13;
        const std::uint32_t height = 7;
        // A 6-byte gap per row, which the encoder must skip.
        const std::uint32_t pitch = width * channels + 6;

        Bytes pixels( pitch * height );
        for( std::size_t i = 0; i != pixels.size(); ++i )
        {
            // The pattern fills the gaps too; only width x channels bytes of each row are compared
            // below, since gaps are not encoded.
            pixels[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }

        Tavik::StringOutput * output = new FactorableUnique<Tavik::StringOutput>();
        OutputStreamInterfacePtr stream( output );

        EncoderInterfacePtr encoder = s_encoder( stream, pitch );
        ASSERT_NE( encoder, nullptr );

        ImageCodecDataInfo info;
        info.width = width;
        info.height = height;
        info.channels = channels;
        // The result is the source bytes consumed, height x pitch.
        EXPECT_EQ( encoder->encode( pixels.data(), &info ), static_cast<std::size_t>(height) * pitch );

        DecoderInterfacePtr decoder = s_prepared( output->data );
        ASSERT_NE( decoder, nullptr );
        // The channel count round-trips: 3 stays 3 and 4 stays 4.
        EXPECT_EQ( imageInfo( decoder )->channels, channels );

        Bytes decoded;
        ASSERT_NE( s_decode( decoder, decoded, 0, pitch, channels ), 0u );

        for( std::uint32_t r = 0; r != height; ++r )
        {
            EXPECT_EQ( bufferRow( decoded, pitch, r, width * channels ), bufferRow( pixels, pitch, r, width * channels ) ) << "row " << r;
        }
    }
}

TEST_F( ImageCodecPNGTest, EncoderRefusesWhatItCannotWrite )
{
    // 256 bytes, enough for 8 x 4 pixels at 4 channels.
    Bytes pixels( 64 * 4, 0x40 );

    ImageCodecDataInfo info;
    info.width = 8;
    info.height = 4;

    // One channel.
    {
        Tavik::StringOutput * output = new FactorableUnique<Tavik::StringOutput>();
        // Pitch 8 = 8 pixels x 1 channel.
        EncoderInterfacePtr encoder = s_encoder( OutputStreamInterfacePtr( output ), 8 );

        info.channels = 1;
        EXPECT_EQ( encoder->encode( pixels.data(), &info ), 0u );
        EXPECT_EQ( TestServices::get().logger().text(), "PNG codec error: unsupported image format channels 1\n" );
        EXPECT_TRUE( output->data.empty() );
    }

    // A stream that stops taking bytes: the image fails instead of a cut file reported done.
    {
        TestServices::get().logger().clear();

        // The stream takes at most 40 bytes, too few for the file, so a write fails partway; the
        // error is logged through s_handlerError.
        Tavik::StringOutput * output = new FactorableUnique<Tavik::StringOutput>( 40 );
        EncoderInterfacePtr encoder = s_encoder( OutputStreamInterfacePtr( output ), 32 );

        info.channels = 4;
        EXPECT_EQ( encoder->encode( pixels.data(), &info ), 0u );
        EXPECT_TRUE( TestServices::get().logger().contains( "ImageEncoderPNG::s_handlerError Write Error\n" ) );
    }

    // A pitch narrower than a row.
    {
        Tavik::StringOutput * output = new FactorableUnique<Tavik::StringOutput>();
        // Pitch 31 is one below 8 x 4 = 32, and the stream must stay empty.
        EncoderInterfacePtr encoder = s_encoder( OutputStreamInterfacePtr( output ), 31 );

        info.channels = 4;
        EXPECT_EQ( encoder->encode( pixels.data(), &info ), 0u );
        EXPECT_TRUE( output->data.empty() );
    }
}
