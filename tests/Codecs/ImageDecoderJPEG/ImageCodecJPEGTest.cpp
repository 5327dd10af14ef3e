/*
 * Tests the JPEG decoder and encoder on files made by writeJpegFile. Pixels are decoded into
 * caller buffers prefilled with 0xEE, often with a pitch wider than a row, so bytes the decoder
 * did not write remain visible. The tests cover blue-green-red-alpha output within a tolerance for
 * lossy compression, refused options and buffer sizes, alpha-only modes, the quality estimate,
 * truncated and corrupted input, rewind, and encoder round trips. s_prepared and s_decode wrap the
 * prepareData, setImageOptions and decode sequence that each test follows.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderJPEG/ImageDecoderJPEG.h"
#include "Codecs/ImageEncoderJPEG/ImageEncoderJPEG.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/JpegFileWriter.h"
#include "Support/StringOutput.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    typedef std::vector<std::uint8_t> Bytes;

    // Left half one colour, right half another, in 8 x 8 blocks so that the colours survive.
    Bytes s_twoColours( std::uint32_t _width, std::uint32_t _height, int _components )
    {
        Bytes pixels;
        for( std::uint32_t y = 0; y != _height; ++y )
        {
            for( std::uint32_t x = 0; x != _width; ++x )
            {
                const bool left = x < _width / 2;

                if( _components == 1 )
                {
                    pixels.push_back( left == true ? 60 : 200 );
                }
                else
                {
                    pixels.push_back( left == true ? 200 : 20 );
                    pixels.push_back( left == true ? 100 : 160 );
                    pixels.push_back( left == true ? 40 : 240 );
                }
            }
        }

        return pixels;
    }

    DecoderInterfacePtr s_prepared( const std::string & _file )
    {
        // makeDecoder can return null, and that case is folded into the same null result as a
        // failed prepareData.
        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderJPEG>( "jpegImage" );

        if( decoder == nullptr || decoder->prepareData( testStream( _file ) ) == false )
        {
            return nullptr;
        }

        return decoder;
    }

    std::size_t s_decode( const DecoderInterfacePtr & _decoder, Bytes & _buffer, std::uint32_t _flags, std::uint32_t _pitch, std::uint32_t _channels )
    {
        // The size comes from the prepared height times the pitch, gap included; the 0xEE fill
        // lets a refused call be checked by the buffer staying unchanged.
        _buffer.assign( static_cast<std::size_t>(_pitch) * imageInfo( _decoder )->height, 0xEE );

        // A failed setImageOptions also returns 0, so callers cannot tell it apart from a refused
        // decode by the result alone.
        if( setImageOptions( _decoder, _flags, _pitch, _channels ) == false )
        {
            return 0;
        }

        return _decoder->decode( _buffer.data(), _buffer.size() );
    }

    void s_expectNear( const std::uint8_t * _pixel, const Bytes & _expected, int _tolerance )
    {
        for( std::size_t k = 0; k != _expected.size(); ++k )
        {
            // JPEG is lossy, so each byte only has to lie within _tolerance; the int casts keep
            // the unsigned difference from wrapping.
            EXPECT_LE( std::abs( int( _pixel[k] ) - int( _expected[k] ) ), _tolerance ) << "byte " << k;
        }
    }

    class ImageCodecJPEGTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };
}

TEST_F( ImageCodecJPEGTest, ColourAndGrayFilesDecodeToBlueGreenRedOpaque )
{
    struct Case
    {
        int components;
        Bytes left;
        Bytes right;
    };

    const Case cases[] = {
        {3, {40, 100, 200, 255}, {240, 160, 20, 255}},
        {1, {60, 60, 60, 255}, {200, 200, 200, 255}},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.components );

        DecoderInterfacePtr decoder = s_prepared( writeJpegFile( 32, 16, c.components, 95, s_twoColours( 32, 16, c.components ) ) );
        ASSERT_NE( decoder, nullptr );

        const ImageCodecDataInfo * info = imageInfo( decoder );
        EXPECT_EQ( info->width, 32u );
        EXPECT_EQ( info->height, 16u );
        // Both the three-component and the one-component file report 4 output channels and a
        // single level.
        EXPECT_EQ( info->channels, 4u );
        EXPECT_EQ( info->mipmaps, 1u );

        // 136 bytes: 128 for 32 pixels at 4 bytes plus an 8-byte gap per row.
        const std::uint32_t pitch = 32 * 4 + 8;

        Bytes buffer;
        // The result is the whole buffer, 16 x 136 = 2176, gap included.
        EXPECT_EQ( s_decode( decoder, buffer, 0, pitch, 4 ), 16u * pitch );

        for( std::uint32_t r : {0u, 9u, 15u} )
        {
            // Pixels 3 and 28 lie well inside each half, away from the split at 16. Rows 0, 9 and
            // 15 cover the first, a middle and the last row. Bytes 128 to 135 are the gap, which
            // must keep 0xEE.
            s_expectNear( buffer.data() + r * pitch + 4 * 3, c.left, 3 );
            s_expectNear( buffer.data() + r * pitch + 4 * 28, c.right, 3 );
            EXPECT_EQ( Bytes( buffer.begin() + r * pitch + 128, buffer.begin() + (r + 1) * pitch ), Bytes( 8, 0xEE ) );
        }
    }
}

TEST_F( ImageCodecJPEGTest, OptionsAndBufferChecks )
{
    const std::string file = writeJpegFile( 16, 8, 3, 90, s_twoColours( 16, 8, 3 ) );

    struct Case
    {
        const char * name;
        std::uint32_t flags;
        std::uint32_t pitch;
        std::uint32_t channels;
        std::size_t result;
        const char * message;
    };

    // Default decoding wants 4 channels, and the alpha plane wants 1 (as the next test uses), so 3
    // and 4 are refused. Pitch 63 is one below 16 x 4 = 64, and flag value 1 is not a handled
    // flag. Each case must also leave the buffer all 0xEE.
    const Case cases[] = {
        {"three channels", 0, 64, 3, 0, "ImageDecoderJPEG::decode DEFAULT m_options.channels 3 != 4\n"},
        {"alpha plane into four", DF_READ_ALPHA_ONLY, 64, 4, 0, "ImageDecoderJPEG::decode DF_READ_ALPHA_ONLY m_options.channels 4 != 4\n"},
        {"pitch below a row", 0, 63, 4, 0, "ImageDecoderJPEG::decode invalid pitch 63 for width 16 channels 4\n"},
        {"unknown flag", 1, 64, 4, 0, "ImageDecoderJPEG::decode unsupport options flag 1\n"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        // A fresh decoder for each case, so one refusal cannot leave state behind for the next.
        DecoderInterfacePtr decoder = s_prepared( file );
        ASSERT_NE( decoder, nullptr );

        Bytes buffer;
        EXPECT_EQ( s_decode( decoder, buffer, c.flags, c.pitch, c.channels ), c.result );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
        EXPECT_EQ( buffer, Bytes( buffer.size(), 0xEE ) );
    }

    DecoderInterfacePtr decoder = s_prepared( file );
    ASSERT_NE( decoder, nullptr );

    TestServices::get().logger().clear();

    // 8 x 64 - 1 = 511 bytes, one short of height times pitch, which is the relation the message
    // reports.
    Bytes small( 8 * 64 - 1, 0xEE );
    ASSERT_TRUE( setImageOptions( decoder, 0, 64, 4 ) );
    EXPECT_EQ( decoder->decode( small.data(), small.size() ), 0u );
    EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderJPEG::decode error, invalid buffer relation pitch to size bufferSize 511 - pitch 64 height 8\n" );
}

TEST_F( ImageCodecJPEGTest, AlphaOnlyModesGiveTheOpaqueAlpha )
{
    const std::string file = writeJpegFile( 16, 8, 3, 90, s_twoColours( 16, 8, 3 ) );

    // The alpha plane of a JPEG file is all opaque.
    {
        DecoderInterfacePtr decoder = s_prepared( file );
        Bytes buffer;
        // Pitch 20 for a 16-pixel plane leaves 4 spare bytes per row, yet the whole 160-byte
        // buffer must equal 255, so in this mode the gap bytes are written as well.
        EXPECT_EQ( s_decode( decoder, buffer, DF_READ_ALPHA_ONLY, 20, 1 ), 8u * 20 );
        EXPECT_EQ( buffer, Bytes( 8 * 20, 255 ) );
    }

    // Writing only alpha sets every fourth byte and keeps the caller's colours.
    {
        DecoderInterfacePtr decoder = s_prepared( file );
        Bytes buffer;
        // Pitch 68 is 16 x 4 plus a 4-byte gap.
        EXPECT_EQ( s_decode( decoder, buffer, DF_WRITE_ALPHA_ONLY, 68, 4 ), 8u * 68 );

        for( std::size_t i = 0; i != buffer.size(); ++i )
        {
            // Only the fourth byte of each pixel in the first 64 bytes of a row is alpha; colour
            // bytes and the gap keep 0xEE.
            const bool alpha = i % 68 < 64 && i % 4 == 3;
            EXPECT_EQ( buffer[i], alpha == true ? 255 : 0xEE ) << "byte " << i;
        }
    }
}

TEST_F( ImageCodecJPEGTest, QualityEstimateFromTheFirstTable )
{
    // Each pair is the saved quality and the estimate read back; the estimate is close but not
    // equal (75 reads as 76, 50 as 52, 90 as 92).
    const int cases[][2] = {{75, 76}, {50, 52}, {90, 92}};

    for( const auto & c : cases )
    {
        DecoderInterfacePtr decoder = s_prepared( writeJpegFile( 8, 8, 3, c[0], Bytes( 8 * 8 * 3, 128 ) ) );
        ASSERT_NE( decoder, nullptr );
        EXPECT_EQ( imageInfo( decoder )->quality, static_cast<std::uint32_t>(c[1]) ) << "saved at " << c[0];
    }

    // With the writer's last argument set to true, a file saved at 40 is reported as 100.
    DecoderInterfacePtr decoder = s_prepared( writeJpegFile( 8, 8, 3, 40, Bytes( 8 * 8 * 3, 128 ), true ) );
    ASSERT_NE( decoder, nullptr );
    EXPECT_EQ( imageInfo( decoder )->quality, 100u );
}

TEST_F( ImageCodecJPEGTest, ATruncatedFileStillDecodesWithAWarning )
{
    // Noise, so that the cut lands in the scan data rather than in the tables.
    Bytes noise( 64 * 64 * 3 );
    std::uint32_t seed = 12345;
    for( std::uint8_t & b : noise )
    {
        // A linear congruential step from a fixed seed, so the noise, and with it the cut point,
        // is the same on every run; bits 16 to 23 of the state become the byte.
        seed = seed * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(seed >> 16);
    }

    const std::string file = writeJpegFile( 64, 64, 3, 90, noise );

    // Two thirds of the file is kept; the comment above gives the reason noise is used.
    DecoderInterfacePtr decoder = s_prepared( file.substr( 0, file.size() * 2 / 3 ) );
    ASSERT_NE( decoder, nullptr );

    Bytes buffer;
    // The full 64 x 256 buffer is reported as decoded despite the cut, and the library's warning
    // reaches the logger through OutputMessage.
    EXPECT_EQ( s_decode( decoder, buffer, 0, 256, 4 ), 64u * 256 );
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderJPEG::OutputMessage Premature end of JPEG file\n" ) );

    // Every row was written by the library, the last ones included.
    for( std::uint32_t x = 0; x != 64; ++x )
    {
        // Byte 3 of each pixel in the last row is alpha; 255 rather than 0xEE shows that rows past
        // the cut were filled too.
        EXPECT_EQ( buffer[63 * 256 + x * 4 + 3], 255 );
    }
}

TEST_F( ImageCodecJPEGTest, BrokenFilesFailThroughTheErrorExit )
{
    // Not a JPEG file at all.
    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderJPEG>( "jpegImage" );
    // The error comes through ErrorMessage, naming the first two bytes of the input.
    EXPECT_FALSE( decoder->prepareData( testStream( "GIF89a........" ) ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderJPEG::ErrorMessage Not a JPEG file: starts with 0x47 0x49\n" ) );

    // An empty file, and one cut inside its header.
    const std::string file = writeJpegFile( 16, 16, 3, 90, s_twoColours( 16, 16, 3 ) );
    // The empty string and the first 100 bytes of a valid file.
    for( const std::string & cut : {std::string(), file.substr( 0, 100 )} )
    {
        DecoderInterfacePtr cutDecoder = makeDecoder<ImageDecoderJPEG>( "jpegImage" );
        EXPECT_FALSE( cutDecoder->prepareData( testStream( cut ) ) );

        // Decoding after a failed header is refused, not run on a destroyed object.
        Bytes buffer( 64 * 16, 0xEE );
        // The result of setImageOptions is ignored: decode must return 0 whether or not the
        // options were taken.
        setImageOptions( cutDecoder, 0, 64, 4 );
        EXPECT_EQ( cutDecoder->decode( buffer.data(), buffer.size() ), 0u );
    }

    // Bytes flipped all through the file: never a crash, and every row is written or the
    // call fails.
    for( std::size_t at = 2; at < file.size(); at += 23 )
    {
        std::string bad = file;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);

        DecoderInterfacePtr badDecoder = makeDecoder<ImageDecoderJPEG>( "jpegImage" );
        if( badDecoder->prepareData( testStream( bad ) ) == false )
        {
            continue;
        }

        const ImageCodecDataInfo * info = imageInfo( badDecoder );
        // Corrupted headers can report other sizes; those above 64 are skipped, so the buffer
        // stays small.
        if( info->width > 64 || info->height > 64 )
        {
            continue;
        }

        Bytes buffer;
        // The pitch is exactly width x 4 with no gap, and the result is not checked: a corrupted
        // file only has to decode or fail without crashing.
        s_decode( badDecoder, buffer, 0, info->width * 4, 4 );
    }
}

TEST_F( ImageCodecJPEGTest, RewindDecodesTheSamePixelsAgain )
{
    DecoderInterfacePtr decoder = s_prepared( writeJpegFile( 24, 16, 3, 80, s_twoColours( 24, 16, 3 ) ) );
    ASSERT_NE( decoder, nullptr );

    Bytes first;
    // Pitch 96 = 24 x 4, no gap.
    ASSERT_NE( s_decode( decoder, first, 0, 96, 4 ), 0u );

    Bytes again;
    // The pixels were consumed by the first decode, so a second one without rewind returns 0.
    EXPECT_EQ( s_decode( decoder, again, 0, 96, 4 ), 0u );

    ASSERT_TRUE( decoder->rewind() );
    ASSERT_NE( s_decode( decoder, again, 0, 96, 4 ), 0u );
    EXPECT_EQ( again, first );
}

namespace
{
    EncoderInterfacePtr s_encoder( const OutputStreamInterfacePtr & _stream, std::uint32_t _pitch )
    {
        // _pitch is the byte distance between source rows the encoder reads.
        return makeEncoder<ImageEncoderJPEG>( "jpegImage", _stream, _pitch );
    }
}

TEST_F( ImageCodecJPEGTest, EncodedImagesDecodeToTheirColoursAndQuality )
{
    const std::uint32_t width = 32;
    const std::uint32_t height = 16;
    // 32 x 4 = 128 bytes of pixels plus a 12-byte gap per row, left at 0.
    const std::uint32_t pitch = width * 4 + 12;

    Bytes pixels( pitch * height, 0 );
    for( std::uint32_t y = 0; y != height; ++y )
    {
        for( std::uint32_t x = 0; x != width; ++x )
        {
            std::uint8_t * p = pixels.data() + y * pitch + x * 4;
            p[0] = x < 16 ? 30 : 220;
            p[1] = x < 16 ? 140 : 60;
            p[2] = x < 16 ? 250 : 90;
            // The source alpha is 7 yet the decoded alpha is 255 below, so alpha is not carried
            // through the file.
            p[3] = 7;
        }
    }

    // The pointer made from output owns it; the raw pointer is kept only to read data after
    // encoding.
    Tavik::StringOutput * output = new FactorableUnique<Tavik::StringOutput>();
    EncoderInterfacePtr encoder = s_encoder( OutputStreamInterfacePtr( output ), pitch );
    ASSERT_NE( encoder, nullptr );

    ImageCodecDataInfo info;
    info.width = width;
    info.height = height;
    info.channels = 4;
    info.quality = 90;
    // The result is the bytes consumed from the source, 140 x 16 = 2240.
    EXPECT_EQ( encoder->encode( pixels.data(), &info ), static_cast<std::size_t>(pitch) * height );

    DecoderInterfacePtr decoder = s_prepared( output->data );
    ASSERT_NE( decoder, nullptr );
    // Quality 90 is estimated as 92, the same as the writeJpegFile file saved at 90.
    EXPECT_EQ( imageInfo( decoder )->quality, 92u );

    Bytes decoded;
    ASSERT_NE( s_decode( decoder, decoded, 0, pitch, 4 ), 0u );

    // Pixels 4 and 27 of row 5 sit away from the split at x = 16; the tolerance is wider than the
    // decoder tests' 3 because the colours go through the encoder too.
    s_expectNear( decoded.data() + 5 * pitch + 4 * 4, {30, 140, 250, 255}, 6 );
    s_expectNear( decoded.data() + 5 * pitch + 4 * 27, {220, 60, 90, 255}, 6 );
}

TEST_F( ImageCodecJPEGTest, EncoderRefusesWhatItCannotWrite )
{
    Bytes pixels( 64 * 64 * 4, 0x80 );
    for( std::size_t i = 0; i != pixels.size(); ++i )
    {
        // Bytes vary with i * 131 modulo 256, so the compressed output does not fit into the
        // 600-byte stream used below.
        pixels[i] = static_cast<std::uint8_t>(i * 131);
    }

    ImageCodecDataInfo info;
    info.width = 64;
    info.height = 64;
    info.channels = 3;

    {
        Tavik::StringOutput * output = new FactorableUnique<Tavik::StringOutput>();
        EncoderInterfacePtr encoder = s_encoder( OutputStreamInterfacePtr( output ), 256 );
        // Three channels are refused before anything reaches the stream, which stays empty.
        EXPECT_EQ( encoder->encode( pixels.data(), &info ), 0u );
        EXPECT_EQ( TestServices::get().logger().text(), "ImageEncoderJPEG::encode unsupported image format channels 3 (need 4)\n" );
        EXPECT_TRUE( output->data.empty() );
    }

    // A stream that stops taking bytes fails the image.
    {
        TestServices::get().logger().clear();

        // The constructor argument caps the bytes the stream takes; the failure reaches the log
        // through s_jpegErrorExit.
        Tavik::StringOutput * output = new FactorableUnique<Tavik::StringOutput>( 600 );
        EncoderInterfacePtr encoder = s_encoder( OutputStreamInterfacePtr( output ), 256 );

        info.channels = 4;
        EXPECT_EQ( encoder->encode( pixels.data(), &info ), 0u );
        EXPECT_TRUE( TestServices::get().logger().contains( "s_jpegErrorExit Output file write error --- out of disk space?\n" ) );
    }
}
