/*
 * Tests for the WebP image decoder, using lossless files encoded by libwebp from known pixel bytes
 * so that every decoded byte can be compared with its source. s_prepared builds a decoder and runs
 * prepareData, optionally on a stream that exposes its memory. setImageOptions then sets the pitch
 * and channel count that decode writes into. The tests cover channel conversion, row padding,
 * decodes that must write nothing, header probing with growing reads, truncated files, and rewind.
 */
#include "Support/TestServices.h"
#include "Codecs/ImageDecoderWEBP/ImageDecoderWEBP.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

#include <webp/encode.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    typedef std::vector<std::uint8_t> Bytes;

    // Pixels in B, G, R (and A) order, each byte distinct.
    Bytes s_pixels( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels )
    {
        // The byte formula repeats only after 256 bytes, because 37 is odd. The largest image
        // here, 9 x 5 x 4 = 180 bytes, stays below that.
        Bytes pixels( _width * _height * _channels );
        for( std::size_t i = 0; i != pixels.size(); ++i )
        {
            pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }

        return pixels;
    }

    // A lossless WebP file made by libwebp itself.
    std::string s_webp( const Bytes & _pixels, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels )
    {
        std::uint8_t * output = nullptr;
        // The stride passed to libwebp is width times channels, so the rows are packed with no
        // padding, matching what s_pixels builds.
        const std::size_t size = _channels == 4
            ? WebPEncodeLosslessBGRA( _pixels.data(), int( _width ), int( _height ), int( _width * 4 ), &output )
            : WebPEncodeLosslessBGR( _pixels.data(), int( _width ), int( _height ), int( _width * 3 ), &output );

        std::string file( reinterpret_cast<const char *>(output), size );
        // The encoded bytes are copied into the string before libwebp's buffer is released.
        WebPFree( output );

        return file;
    }

    void s_putU32( std::string & _out, std::uint32_t _value )
    {
        for( int i = 0; i != 4; ++i )
        {
            // Writes the value least significant byte first, the byte order of RIFF chunk sizes.
            _out.push_back( static_cast<char>(_value >> (8 * i)) );
        }
    }

    // The image chunk behind an alpha chunk of _padding bytes, with no RIFF header: the
    // library must skip the alpha chunk to reach the image's size.
    std::string s_webpWithLeadingChunk( const std::string & _simple, std::uint32_t _padding )
    {
        std::string file = "ALPH";
        s_putU32( file, _padding );
        file.append( _padding, 'z' );

        // Dropping the first 12 bytes removes the RIFF header, that is "RIFF", its size and
        // "WEBP", so the alpha chunk comes first in the result.
        return file + _simple.substr( 12 );
    }

    DecoderInterfacePtr s_prepared( const std::string & _file, bool _exposeMemory = false )
    {
        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderWEBP>( "webpImage" );

        if( decoder == nullptr || decoder->prepareData( testStream( _file, _exposeMemory ) ) == false )
        {
            return nullptr;
        }

        return decoder;
    }

    class ImageDecoderWEBPTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };
}

TEST_F( ImageDecoderWEBPTest, DecodesIntoTheChannelsAndPitchAsked )
{
    struct Case
    {
        const char * name;
        std::uint32_t dataChannels;
        std::uint32_t wantChannels;
        bool exposeMemory;
    };

    const Case cases[] = {
        {"alpha into four", 4, 4, false},
        {"no alpha into three", 3, 3, false},
        {"no alpha into four", 3, 4, false},
        {"alpha into four, stream in memory", 4, 4, true},
    };

    const std::uint32_t width = 9;
    const std::uint32_t height = 5;

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );

        const Bytes pixels = s_pixels( width, height, c.dataChannels );
        DecoderInterfacePtr decoder = s_prepared( s_webp( pixels, width, height, c.dataChannels ), c.exposeMemory );
        ASSERT_NE( decoder, nullptr );

        const ImageCodecDataInfo * info = imageInfo( decoder );
        EXPECT_EQ( info->width, width );
        EXPECT_EQ( info->height, height );
        // The reported channel count is the source's, not the requested one, so callers learn
        // whether the image has alpha.
        EXPECT_EQ( info->channels, c.dataChannels );

        // Each row is given 7 bytes of padding beyond its pixels, filled with 0xEE, to show that
        // decode honours the pitch and leaves the padding untouched.
        const std::uint32_t pitch = width * c.wantChannels + 7;
        Bytes buffer( pitch * height, 0xEE );
        ASSERT_TRUE( setImageOptions( decoder, 0, pitch, c.wantChannels ) );
        EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), buffer.size() );

        for( std::uint32_t y = 0; y != height; ++y )
        {
            for( std::uint32_t x = 0; x != width; ++x )
            {
                const std::uint8_t * got = buffer.data() + y * pitch + x * c.wantChannels;
                const std::uint8_t * want = pixels.data() + (y * width + x) * c.dataChannels;

                EXPECT_EQ( Bytes( got, got + 3 ), Bytes( want, want + 3 ) ) << x << "," << y;

                if( c.wantChannels == 4 )
                {
                    // When the source has no alpha and four channels are asked for, the fourth
                    // byte is filled with 255.
                    EXPECT_EQ( got[3], c.dataChannels == 4 ? want[3] : 255 );
                }
            }

            // The 7 padding bytes after every row must still be 0xEE.
            EXPECT_EQ( Bytes( buffer.begin() + y * pitch + width * c.wantChannels, buffer.begin() + (y + 1) * pitch ), Bytes( 7, 0xEE ) );
        }
    }
}

TEST_F( ImageDecoderWEBPTest, RefusedDecodesWriteNothing )
{
    const Bytes pixels = s_pixels( 8, 4, 4 );
    DecoderInterfacePtr decoder = s_prepared( s_webp( pixels, 8, 4, 4 ) );
    ASSERT_NE( decoder, nullptr );

    struct Case
    {
        std::uint32_t pitch;
        std::uint32_t channels;
        std::size_t size;
    };

    // The image is 8 x 4 with alpha, so a row takes 32 bytes. Each case breaks one rule: alpha
    // cannot go into 3 channels, 4 rows at a pitch of 32 need 128 bytes rather than 127, and a
    // pitch of 31 is narrower than a row.
    const Case cases[] = {
        // Alpha into three channels.
        {24, 3, 24 * 4},
        // One byte short of height x pitch.
        {32, 4, 32 * 4 - 1},
        // A pitch narrower than a row.
        {31, 4, 31 * 4},
    };

    for( const Case & c : cases )
    {
        Bytes buffer( c.size, 0xEE );
        ASSERT_TRUE( setImageOptions( decoder, 0, c.pitch, c.channels ) );
        EXPECT_EQ( decoder->decode( buffer.data(), buffer.size() ), 0u );
        EXPECT_EQ( buffer, Bytes( c.size, 0xEE ) );
    }

    EXPECT_EQ( TestServices::get().logger().text(), "" );
}

TEST_F( ImageDecoderWEBPTest, AHeaderBeyondTheFirstProbeIsProbedAgainLarger )
{
    // A 10000-byte chunk ahead of the image pushes its size past the first probe window.
    const std::string file = s_webpWithLeadingChunk( s_webp( s_pixels( 6, 3, 4 ), 6, 3, 4 ), 10000 );

    InputStreamInterfacePtr stream = testStream( file );

    DecoderInterfacePtr decoder = makeDecoder<ImageDecoderWEBP>( "webpImage" );
    ASSERT_TRUE( decoder->prepareData( stream ) );
    EXPECT_EQ( imageInfo( decoder )->width, 6u );
    EXPECT_EQ( imageInfo( decoder )->height, 3u );

    // 4096, 8192, then the whole file of 10034 bytes; the stream is back at its start.
    EXPECT_EQ( static_cast<TestInputStream *>(stream.get())->bytesRead, 4096u + 8192u + file.size() );
    EXPECT_EQ( stream->tell(), 0u );
}

TEST_F( ImageDecoderWEBPTest, AFileThatEndsBeforeItsHeaderStopsTheProbe )
{
    const std::string file = s_webpWithLeadingChunk( s_webp( s_pixels( 6, 3, 4 ), 6, 3, 4 ), 10000 );

    // Cut inside the leading chunk, cut in its header, or empty, each file fails with the same
    // WebPGetFeatures status.
    for( const std::string & cut : {file.substr( 0, 9000 ), file.substr( 0, 20 ), std::string()} )
    {
        TestServices::get().logger().clear();

        DecoderInterfacePtr decoder = makeDecoder<ImageDecoderWEBP>( "webpImage" );
        EXPECT_FALSE( decoder->prepareData( testStream( cut ) ) );
        EXPECT_EQ( TestServices::get().logger().text(), "ImageDecoderWEBP::_prepareData invalid WebPGetFeatures 7\n" );
    }

    TestServices::get().logger().clear();

    DecoderInterfacePtr other = makeDecoder<ImageDecoderWEBP>( "webpImage" );
    EXPECT_FALSE( other->prepareData( testStream( "RIFF" + std::string( 60, 'x' ) ) ) );
    // Only the prefix of this message is checked, since the status given for this data is not
    // pinned down.
    EXPECT_TRUE( TestServices::get().logger().contains( "ImageDecoderWEBP::_prepareData invalid WebPGetFeatures " ) );
}

TEST_F( ImageDecoderWEBPTest, RewindAndDecodeGiveTheSamePixels )
{
    const Bytes pixels = s_pixels( 5, 5, 3 );
    DecoderInterfacePtr decoder = s_prepared( s_webp( pixels, 5, 5, 3 ) );
    ASSERT_NE( decoder, nullptr );
    ASSERT_TRUE( setImageOptions( decoder, 0, 15, 3 ) );

    Bytes first( 75, 0 );
    // Pitch 15 equals 5 pixels x 3 channels, so the buffer is packed and can be compared with the
    // source pixels directly.
    ASSERT_NE( decoder->decode( first.data(), first.size() ), 0u );
    ASSERT_TRUE( decoder->rewind() );

    Bytes again( 75, 0 );
    ASSERT_NE( decoder->decode( again.data(), again.size() ), 0u );
    EXPECT_EQ( again, pixels );
    EXPECT_EQ( first, pixels );
}
