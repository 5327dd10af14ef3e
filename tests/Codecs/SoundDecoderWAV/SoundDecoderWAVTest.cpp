/*
 * Tests a WAV sound decoder by building WAV files in memory with SoundFileWriter, preparing the
 * decoder on them through prepareSound, and checking the reported SoundCodecDataInfo, the decoded
 * bytes, seek positions and the logged reasons for refusal. Every test starts from a cleared
 * logger, so a logged() check sees only messages from that test's own calls. Positions are read
 * from the underlying stream minus the 44 header bytes that precede the samples in the default
 * files, so offsets count bytes into the sample data.
 */
#include "Support/Codecs/SoundDecoderTestHelper.h"

#include "Support/Codecs/SoundFileWriter.h"

#include "Codecs/SoundDecoderWAV/SoundDecoderWAV.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class SoundDecoderWAVTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clears the shared logger so a message left by an earlier test cannot satisfy a
            // logged() check.
            TestServices::get().logger().clear();
        }

        static SoundDecoderInterfacePtr prepare( const std::string & _file )
        {
            // Returns null when preparation fails, which the broken-file cases compare against.
            return prepareSound<SoundDecoderWAV>( _file, "wavSound" );
        }

        static std::string stereoSecond()
        {
            // One second of 16-bit stereo at 44,100 Hz, which the first test reads back as 176,400
            // data bytes.
            SoundFileWriter::Wav wav;
            wav.data = SoundFileWriter::pcm16( 441.f, 44100, 2, 44100 );

            return SoundFileWriter::wav( wav );
        }

        static std::uint32_t samplePosition( const SoundDecoderInterfacePtr & _decoder )
        {
            // Subtracts the 44 header bytes so that 0 is the first sample and 176,400 is the end
            // of one second of stereo.
            return _decoder->getStream()->tell() - 44;
        }

        static bool logged( const char * _text )
        {
            return TestServices::get().logger().contains( _text );
        }
    };
}

TEST_F( SoundDecoderWAVTest, PlainPcmFileIsDescribedAndDecoded )
{
    std::string file = stereoSecond();
    SoundDecoderInterfacePtr decoder = prepare( file );
    ASSERT_NE( decoder, nullptr );

    const SoundCodecDataInfo & info = soundInfo( decoder );
    // 44,100 frames of 2 channels at 2 bytes each is 176,400 bytes, and length is in milliseconds:
    // 176,400 / 176,400 bytes per second gives 1000 ms.
    EXPECT_EQ( info.size, 176400u );
    EXPECT_EQ( info.frequency, 44100u );
    EXPECT_EQ( info.channels, 2u );
    EXPECT_EQ( info.bytesPerSample, 2u );
    EXPECT_FLOAT_EQ( info.length, 1000.f );
    EXPECT_TRUE( info.stereo );

    // The decoded bytes are the data chunk unchanged, which is everything after the 44-byte
    // header.
    EXPECT_EQ( decodeAll( decoder ), file.substr( 44 ) );

    // Back to the first sample.
    ASSERT_TRUE( decoder->rewind() );
    EXPECT_EQ( decoder->tell(), 0.f );
    // Decoding again in 1000-byte pieces gives the same bytes, so rewind returns to sample 0 and
    // small reads join up without gaps.
    EXPECT_EQ( decodeAll( decoder, 1000 ), file.substr( 44 ) );
}

TEST_F( SoundDecoderWAVTest, SeekLandsOnWholeSampleFrames )
{
    SoundDecoderInterfacePtr decoder = prepare( stereoSecond() );
    ASSERT_NE( decoder, nullptr );

    struct Case
    {
        float timing;
        std::uint32_t offset;
    };

    // 3 ms of 44,100 Hz stereo is 132.3 frames: the seek takes 132 of them, not 529 bytes.
    const Case cases[] = {
        { 500.f, 88200u },
        { 3.f, 528u },
        { 0.7f, 0u },
        { 1000.f, 176400u },
    };

    // Each timing becomes whole frames: 500 ms is 22,050 frames × 4 bytes = 88,200, 0.7 ms is
    // 30.87 frames cut down to 0, and 1000 ms lands on the end at 176,400.
    for( const Case & c : cases )
    {
        ASSERT_TRUE( decoder->seek( c.timing ) ) << c.timing;
        EXPECT_EQ( samplePosition( decoder ), c.offset ) << c.timing;
        // A 16-bit stereo frame is 4 bytes, so a position not divisible by 4 would split a frame
        // between its channels.
        EXPECT_EQ( samplePosition( decoder ) % 4, 0u ) << c.timing;
    }

    ASSERT_TRUE( decoder->seek( 500.f ) );
    // 22,050 frames is exactly 500 ms, so tell reports the requested time after a frame-aligned
    // seek.
    EXPECT_FLOAT_EQ( decoder->tell(), 500.f );
}

TEST_F( SoundDecoderWAVTest, SeekBeyondTheLengthGoesToTheEnd )
{
    SoundDecoderInterfacePtr decoder = prepare( stereoSecond() );
    ASSERT_NE( decoder, nullptr );

    // A timing past the 1000 ms length is clamped to the end rather than refused, and the seek
    // still reports success.
    ASSERT_TRUE( decoder->seek( 5000.f ) );
    EXPECT_TRUE( logged( "SoundDecoderOGGVorbis::seek timing 5000.000000 > total 1000.000000" ) );
    EXPECT_EQ( samplePosition( decoder ), 176400u );

    char buffer[16];
    // At the end no bytes remain, so decode returns 0.
    EXPECT_EQ( decoder->decode( buffer, sizeof( buffer ) ), 0u );
}

TEST_F( SoundDecoderWAVTest, LongDataKeepsItsLengthInSixtyFourBits )
{
    SoundFileWriter::Wav wav;
    wav.data.assign( 10000000, '\0' );

    SoundDecoderInterfacePtr decoder = prepare( SoundFileWriter::wav( wav ) );
    ASSERT_NE( decoder, nullptr );

    // 10,000,000 bytes at 176,400 bytes per second is about 56,689.3 ms; the expected value is
    // that figure without its fraction.
    EXPECT_FLOAT_EQ( soundInfo( decoder ).length, 56689.f );

    ASSERT_TRUE( decoder->seek( 56000.f ) );
    // 56,000 ms × 44.1 frames per ms is 2,469,600 frames of 4 bytes, 9,878,400 bytes; the integer
    // order 441 / 10 keeps 44.1 exact, and at this size the data length times 1000 exceeds 32
    // bits.
    EXPECT_EQ( samplePosition( decoder ), 56000u * 441u / 10u * 4u );
}

TEST_F( SoundDecoderWAVTest, ChunksAroundTheDataAreSkippedAndNeverDecoded )
{
    SoundFileWriter::Wav wav;
    wav.channels = 1;
    // A fmt chunk of 18 bytes, 2 more than the 16 the decoder needs, so the next chunk is only
    // found by stepping over the declared size.
    wav.formatSize = 18;
    wav.chunksBeforeData = { { "LIST", "odd" }, { "fact", "1234" } };
    wav.data = SoundFileWriter::pcm16( 441.f, 100, 1, 44100 );

    // Trailing metadata after the samples must never be played.
    wav.trailer = std::string( "LIST" ) + std::string( "\x08\0\0\0", 4 ) + "metadata";

    SoundDecoderInterfacePtr decoder = prepare( SoundFileWriter::wav( wav ) );
    ASSERT_NE( decoder, nullptr );

    EXPECT_EQ( soundInfo( decoder ).channels, 1u );
    EXPECT_FALSE( soundInfo( decoder ).stereo );
    // Reads of 64 bytes must return exactly the samples, with neither the chunks before the data
    // nor the trailer after it.
    EXPECT_EQ( decodeAll( decoder, 64 ), wav.data );
}

TEST_F( SoundDecoderWAVTest, EightBitSamplesArriveAsSixteenBit )
{
    SoundFileWriter::Wav wav;
    wav.channels = 1;
    wav.sampleRate = 8000;
    wav.bitsPerSample = 8;
    // 800 one-byte mono samples at 8,000 Hz, which is 100 ms.
    wav.data = SoundFileWriter::pcm8( 440.f, 800, 1, 8000 );

    SoundDecoderInterfacePtr decoder = prepare( SoundFileWriter::wav( wav ) );
    ASSERT_NE( decoder, nullptr );

    const SoundCodecDataInfo & info = soundInfo( decoder );
    EXPECT_EQ( info.bytesPerSample, 1u );
    // size counts the output after widening, 800 samples × 2 bytes = 1,600, while bytesPerSample
    // still reports the file's 1 byte.
    EXPECT_EQ( info.size, 1600u );
    EXPECT_FLOAT_EQ( info.length, 100.f );

    std::string decoded = decodeAll( decoder, 100 );
    ASSERT_EQ( decoded.size(), 1600u );

    for( std::size_t index = 0; index != wav.data.size(); ++index )
    {
        std::int16_t sample = 0;
        std::memcpy( &sample, decoded.data() + index * 2, 2 );

        // Unsigned 8-bit samples are centred on 128: subtracting 128 and multiplying by 256 maps 0
        // to -32,768, 128 to 0 and 255 to 32,512.
        ASSERT_EQ( sample, (static_cast<std::uint8_t>(wav.data[index]) - 128) * 256 ) << index;
    }

    ASSERT_TRUE( decoder->seek( 50.f ) );
    // 50 ms is 400 samples, and tell must report time rather than the widened byte count.
    EXPECT_FLOAT_EQ( decoder->tell(), 50.f );
}

TEST_F( SoundDecoderWAVTest, BrokenFilesAreRefusedWithTheirReason )
{
    struct Case
    {
        const char * name;
        std::string file;
        const char * message;
    };

    // Builds a valid 100-frame stereo file after _change alters one field, so each case differs
    // from a good file in a single way.
    auto make = []( auto _change )
    {
        SoundFileWriter::Wav wav;
        wav.data = SoundFileWriter::pcm16( 441.f, 100, 2, 44100 );
        _change( wav );

        return SoundFileWriter::wav( wav );
    };

    std::string good = make( []( SoundFileWriter::Wav & ) {} );

    // Bytes 0-3 hold the RIFF id, 8-11 the WAVE format and 12-15 the first subchunk id, so each
    // replace spoils exactly one of them.
    std::string notRiff = good;
    notRiff.replace( 0, 4, "RIFX" );

    std::string notWave = good;
    notWave.replace( 8, 4, "AVI " );

    std::string noFormat = good;
    noFormat.replace( 12, 4, "junk" );

    const Case cases[] = {
        { "empty", "", "SoundDecoderWAV::_prepareData invalid chunk id 'RIFF'" },
        { "not riff", notRiff, "SoundDecoderWAV::_prepareData invalid chunk id 'RIFF'" },
        { "not wave", notWave, "SoundDecoderWAV::_prepareData invalid format 'WAVE'" },
        { "no fmt", noFormat, "SoundDecoderWAV::_prepareData invalid subchunk id 'fmt '" },
        { "cut in fmt", good.substr( 0, 30 ), "SoundDecoderWAV::_prepareData invalid subchunk id 'fmt '" },
        { "short fmt", make( []( SoundFileWriter::Wav & _w ) { _w.formatSize = 14; } ), "SoundDecoderWAV::_prepareData invalid fmt size 14 need 16" },
        { "float", make( []( SoundFileWriter::Wav & _w ) { _w.audioFormat = 3; } ), "SoundDecoderWAV::_prepareData invalid AudioFormat 3" },
        { "24 bit", make( []( SoundFileWriter::Wav & _w ) { _w.bitsPerSample = 24; } ), "SoundDecoderWAV::_prepareData invalid bits per sample 24" },
        { "0 bit", make( []( SoundFileWriter::Wav & _w ) { _w.bitsPerSample = 0; } ), "SoundDecoderWAV::_prepareData invalid bits per sample 0" },
        { "no channels", make( []( SoundFileWriter::Wav & _w ) { _w.channels = 0; } ), "SoundDecoderWAV::_prepareData invalid channels 0" },
        { "six channels", make( []( SoundFileWriter::Wav & _w ) { _w.channels = 6; } ), "SoundDecoderWAV::_prepareData invalid channels 6" },
        { "no rate", make( []( SoundFileWriter::Wav & _w ) { _w.sampleRate = 0; } ), "SoundDecoderWAV::_prepareData invalid sample rate 0" },
        { "no data", good.substr( 0, 36 ), "SoundDecoderWAV::_prepareData invalid find chunk data" },
        { "chunk past the end", make( []( SoundFileWriter::Wav & _w ) { _w.chunksBeforeData = { { "LIST", "x" } }; _w.data.clear(); } ).substr( 0, 40 ) + std::string( "\xFF\xFF\xFF\x7F", 4 ), "SoundDecoderWAV::_prepareData invalid find chunk data" },
        { "truncated data", good.substr( 0, good.size() - 10 ), "SoundDecoderWAV::_prepareData invalid data size 400 available 390" },
    };

    // A 30-byte cut ends inside fmt and is reported like a missing fmt; 36 bytes end right after
    // fmt, so no data chunk is found; a LIST chunk declaring 0x7FFFFFFF bytes points past the end;
    // and 100 frames × 4 = 400 declared bytes with 10 cut off leaves 390.
    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        // Each case must both fail to prepare and log its own message, and the per-case clear
        // stops an earlier message from matching.
        EXPECT_EQ( prepare( c.file ), nullptr ) << c.name;
        EXPECT_TRUE( logged( c.message ) ) << c.name;
    }
}

TEST_F( SoundDecoderWAVTest, PartialFrameAtTheEndIsLeftOut )
{
    SoundFileWriter::Wav wav;
    // Ten stereo frames are 40 bytes, and the extra "xy" adds half a frame to make 42.
    wav.data = SoundFileWriter::pcm16( 441.f, 10, 2, 44100 ) + "xy";

    SoundDecoderInterfacePtr decoder = prepare( SoundFileWriter::wav( wav ) );
    ASSERT_NE( decoder, nullptr );

    EXPECT_EQ( soundInfo( decoder ).size, 40u );
    // Reads of 7 bytes, which is not a multiple of 4, still stop after the 40 whole-frame bytes.
    EXPECT_EQ( decodeAll( decoder, 7 ).size(), 40u );
}
