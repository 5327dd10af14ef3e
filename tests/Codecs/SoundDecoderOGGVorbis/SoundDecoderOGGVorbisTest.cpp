/*
 * Drives the Ogg Vorbis sound decoder over files that SoundFileWriter builds in memory. A
 * one-second stereo file is described, decoded to its end, sought and rewound. Mono, empty,
 * foreign, garbled and header-only inputs are refused with a logged reason, and a truncated file
 * yields at most what it claims. A file missing one page in the middle decodes around the gap.
 * prepare hands a file to prepareSound under the "oggSound" type, and the fixture clears the
 * shared log before each test, so logged() sees only that test's lines.
 */
#include "Support/Codecs/SoundDecoderTestHelper.h"

#include "Support/Codecs/SoundFileWriter.h"

#include "Codecs/SoundDecoderOGGVorbis/SoundDecoderOGGVorbis.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class SoundDecoderOGGVorbisTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }

        static SoundDecoderInterfacePtr prepare( const std::string & _file )
        {
            return prepareSound<SoundDecoderOGGVorbis>( _file, "oggSound" );
        }

        static const std::string & stereoSecond()
        {
            // Encoded once and reused by every test that needs the stereo file.
            static const std::string file = SoundFileWriter::oggVorbis( 441.f, 44100, 2, 44100 );

            return file;
        }

        static bool logged( const char * _text )
        {
            return TestServices::get().logger().contains( _text );
        }
    };
}

TEST_F( SoundDecoderOGGVorbisTest, StereoFileIsDescribedAndDecodedToItsEnd )
{
    SoundDecoderInterfacePtr decoder = prepare( stereoSecond() );
    ASSERT_NE( decoder, nullptr );

    const SoundCodecDataInfo & info = soundInfo( decoder );
    // 44100 frames times 2 channels times 2 bytes per sample gives 176400 bytes, one second of
    // audio.
    EXPECT_EQ( info.size, 176400u );
    EXPECT_EQ( info.frequency, 44100u );
    EXPECT_EQ( info.channels, 2u );
    EXPECT_NEAR( info.length, 1000.f, 0.5f );

    // Asked for more than there is: all of it, then nothing.
    std::string buffer( info.size + 4096, '\0' );
    // A buffer 4096 bytes larger than the sound gets exactly info.size bytes, and a second call
    // gets none.
    EXPECT_EQ( decoder->decode( &buffer[0], buffer.size() ), info.size );
    EXPECT_EQ( decoder->decode( &buffer[0], buffer.size() ), 0u );

    // The sine at a quarter of full scale comes back near that level.
    std::int16_t peak = 0;
    for( std::size_t at = 0; at + 2 <= info.size; at += 2 )
    {
        // Builds each signed 16-bit sample from two little-endian bytes; a quarter of full scale
        // is 32768 / 4 = 8192.
        std::int16_t sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(buffer[at]) | (static_cast<std::uint8_t>(buffer[at + 1]) << 8));
        peak = std::max<std::int16_t>( peak, sample );
    }
    EXPECT_NEAR( peak, 8192, 1500 );
}

TEST_F( SoundDecoderOGGVorbisTest, SeekTellAndRewind )
{
    SoundDecoderInterfacePtr decoder = prepare( stereoSecond() );
    ASSERT_NE( decoder, nullptr );

    std::string first( 4096, '\0' );
    ASSERT_EQ( decoder->decode( &first[0], first.size() ), first.size() );

    ASSERT_TRUE( decoder->seek( 500.f ) );
    EXPECT_NEAR( decoder->tell(), 500.f, 1.f );

    // Exactly the length: logged, and back to the start.
    ASSERT_TRUE( decoder->seek( soundInfo( decoder ).length ) );
    EXPECT_TRUE( logged( "SoundDecoderOGGVorbis::seek timing" ) );
    EXPECT_NEAR( decoder->tell(), 0.f, 1.f );

    ASSERT_TRUE( decoder->seek( 800.f ) );
    ASSERT_TRUE( decoder->rewind() );
    EXPECT_NEAR( decoder->tell(), 0.f, 0.01f );

    std::string again( 4096, '\0' );
    ASSERT_EQ( decoder->decode( &again[0], again.size() ), again.size() );
    // The bytes decoded after the rewind match those from the first decode.
    EXPECT_EQ( again, first );

    // The clamp: never more than the length.
    decodeAll( decoder );
    // tell() must not pass the length even after decoding to the end.
    EXPECT_LE( decoder->tell(), soundInfo( decoder ).length );
}

TEST_F( SoundDecoderOGGVorbisTest, MonoAndBrokenFilesAreRefused )
{
    struct Case
    {
        const char * name;
        std::string file;
        const char * message;
    };

    std::string garbled = stereoSecond();
    // Replaces the "OggS" capture pattern that begins the first page.
    garbled.replace( 0, 4, "OggX" );

    const Case cases[] = {
        { "mono", SoundFileWriter::oggVorbis( 441.f, 4410, 1, 44100 ), "SoundDecoderOGGVorbis::_prepareData invalid channels 1 need 2" },
        { "empty", "", "SoundDecoderOGGVorbis::_prepareData invalid ov_open_callbacks" },
        { "not ogg", std::string( 4000, 'x' ), "SoundDecoderOGGVorbis::_prepareData invalid ov_open_callbacks" },
        { "garbled capture", garbled, "SoundDecoderOGGVorbis::_prepareData invalid ov_open_callbacks" },
        { "headers only", stereoSecond().substr( 0, 200 ), "SoundDecoderOGGVorbis::_prepareData invalid ov_open_callbacks" },
    };

    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        // Each case is refused, with its own logged reason.
        EXPECT_EQ( prepare( c.file ), nullptr ) << c.name;
        EXPECT_TRUE( logged( c.message ) ) << c.name;
    }
}

TEST_F( SoundDecoderOGGVorbisTest, TruncatedFileDecodesWhatIsThere )
{
    const std::string & whole = stereoSecond();

    // Half the file, cut wherever the middle falls.
    SoundDecoderInterfacePtr decoder = prepare( whole.substr( 0, whole.size() / 2 ) );

    // Either refused, or described by what is left; never more than it says.
    if( decoder != nullptr )
    {
        std::string decoded = decodeAll( decoder );

        EXPECT_LE( decoded.size(), soundInfo( decoder ).size );
        // Whatever is described is shorter than the whole file's 176400 bytes.
        EXPECT_LT( soundInfo( decoder ).size, 176400u );
    }
}

TEST_F( SoundDecoderOGGVorbisTest, AHoleInTheStreamIsLoggedAndSkipped )
{
    // Ten seconds: pages enough to lose one in the middle.
    const std::string whole = SoundFileWriter::oggVorbis( 441.f, 10 * 44100, 2, 44100 );

    // The file's pages: "OggS", 22 bytes of header, the segment count, its table, the body.
    std::vector<std::pair<std::size_t, std::size_t>> pages;
    // Walks pages while "OggS" begins one and 27 bytes remain; byte 26 is the segment count and
    // the lacing values after it add up to the body: segments 255, 255 and 10 give a body of 520
    // and a page of 27 + 3 + 520 = 550 bytes.
    for( std::size_t at = 0; at + 27 <= whole.size() && whole.compare( at, 4, "OggS" ) == 0; )
    {
        std::size_t segments = static_cast<std::uint8_t>(whole[at + 26]);
        std::size_t body = 0;
        for( std::size_t index = 0; index != segments; ++index )
        {
            body += static_cast<std::uint8_t>(whole[at + 27 + index]);
        }

        std::size_t size = 27 + segments + body;
        pages.emplace_back( at, size );
        at += size;
    }

    // Enough pages that the middle one is neither the first nor the last.
    ASSERT_GE( pages.size(), 6u );

    // One page of sound in the middle lost, as a damaged download or copy loses it.
    const std::pair<std::size_t, std::size_t> & lost = pages[pages.size() / 2];
    std::string holed = whole;
    // Removes the middle page: with 10 pages, the one at index 5.
    holed.erase( lost.first, lost.second );

    SoundDecoderInterfacePtr clean = prepare( whole );
    ASSERT_NE( clean, nullptr );
    std::string expected = decodeAll( clean );

    SoundDecoderInterfacePtr decoder = prepare( holed );
    ASSERT_NE( decoder, nullptr );

    // One call for all of it: the bytes before the hole stay, and reading goes on behind it.
    std::string buffer( soundInfo( decoder ).size + 4096, '\0' );
    // The first call may stop at the hole; decodeAll collects the rest.
    std::size_t first = decoder->decode( &buffer[0], buffer.size() );
    buffer.resize( first );
    buffer += decodeAll( decoder );

    EXPECT_TRUE( logged( "SoundDecoderOGGVorbis::decode ov_read return OV_HOLE" ) );
    // More than a quarter comes before the hole, more than three quarters overall but less than
    // the whole, and the first 4096 bytes match the intact decode.
    EXPECT_GT( first, expected.size() / 4 );
    EXPECT_GT( buffer.size(), expected.size() * 3 / 4 );
    EXPECT_LT( buffer.size(), expected.size() );
    EXPECT_EQ( 0, buffer.compare( 0, 4096, expected, 0, 4096 ) );
}
