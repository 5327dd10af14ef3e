/*
 * Tests the OpenAL sound system with whole, unstreamed buffers on the fixture's wave-writer
 * device. It covers start-up logging, buffer format by channel count, rejected loads, source
 * position and state rules, and what the capture heard for plain, looped, paused and half-volume
 * playback. Buffer internals are read by casting the interface pointer to OALSoundBufferBase
 * through the base helper. Tests that read the capture release their sources and buffers, either
 * in an inner block or by nulling the pointer, before closeDevice completes the file.
 */
#include "OALSoundSystemFixture.h"

#include "System/OALSoundSystem/OALSoundBufferBase.h"
#include "System/OALSoundSystem/OALSoundBufferStream.h"

#include <AL/al.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class OALSoundSystemTest
        : public OALSoundSystemFixture
    {
    };

    // The static cast has no type check, so it holds only for buffers that this sound system
    // created.
    const OALSoundBufferBase * base( const SoundBufferInterfacePtr & _buffer )
    {
        return static_cast<const OALSoundBufferBase *>(_buffer.get());
    }
}

TEST_F( OALSoundSystemTest, InitializeOpensTheDefaultDeviceAndLogsTheDriver )
{
    // SetUp has already run initialize, so these lines are in the log before the test body starts.
    EXPECT_TRUE( logged( "Starting OpenAL Sound System..." ) );
    EXPECT_TRUE( logged( "Version: " ) );
    // No fallback to another device was needed.
    EXPECT_FALSE( logged( "Failed to open" ) );
}

TEST_F( OALSoundSystemTest, BufferFormatFollowsTheChannelCount )
{
    struct Case
    {
        std::uint32_t channels;
        ALenum format;
        bool stereo;
    };

    // Each case is a 100 ms tone, so the total time is 100 ms whichever format the channel count
    // selects.
    const Case cases[] = {
        { 1, AL_FORMAT_MONO16, false },
        { 2, AL_FORMAT_STEREO16, true },
    };

    for( const Case & c : cases )
    {
        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 440.f, 100.f, c.channels ), false );

        ASSERT_NE( buffer, nullptr ) << c.channels;
        EXPECT_EQ( base( buffer )->getFormat(), c.format );
        EXPECT_EQ( base( buffer )->isStereo(), c.stereo );
        EXPECT_NEAR( base( buffer )->getTimeTotal(), 100.f, 0.1f );
    }
}

TEST_F( OALSoundSystemTest, TrailingPartialFrameIsCutOffInsteadOfFailingTheLoad )
{
    // 10,002 bytes of stereo: half a frame too many for OpenAL.
    std::vector<unsigned char> bytes( 10002, 0 );

    // A 16-bit stereo frame takes 4 bytes, so 10,002 bytes are 2,500 frames plus 2 bytes; the load
    // trims the 2 stray bytes instead of handing OpenAL a size it rejects.
    SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::make( bytes, 2, 44100 ), false );

    EXPECT_NE( buffer, nullptr );
    EXPECT_FALSE( logged( "OAL Error" ) );
}

TEST_F( OALSoundSystemTest, EmptyOrMissingDecoderGivesNoBuffer )
{
    // An empty sound fails first in the buffer's load and then in the system, which returns null.
    EXPECT_EQ( m_soundSystem->createSoundBuffer( PcmTestDecoder::make( {}, 2, 44100 ), false ), nullptr );
    EXPECT_TRUE( logged( "OALSoundBuffer::load invalid sound" ) );
    EXPECT_TRUE( logged( "OALSoundSystem: Failed to create sound buffer from stream" ) );

    // A null decoder also yields null, and no particular log line is required for it.
    EXPECT_EQ( m_soundSystem->createSoundBuffer( nullptr, false ), nullptr );
}

TEST_F( OALSoundSystemTest, StreamNeedsTwoChannels )
{
    // The streaming buffer takes only two channels, so a mono tone with the stream flag produces
    // no buffer at all.
    SoundBufferInterfacePtr mono = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 440.f, 100.f, 1 ), true );

    EXPECT_EQ( mono, nullptr );
    EXPECT_TRUE( logged( "OALSoundBufferStream::load invalid channels 1 must be 2" ) );

    SoundBufferInterfacePtr stereo = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 440.f, 100.f, 2 ), true );

    ASSERT_NE( stereo, nullptr );
    // Stereo input with the stream flag gives the streaming class rather than a whole buffer.
    EXPECT_NE( dynamic_cast<OALSoundBufferStream *>(stereo.get()), nullptr );
}

TEST_F( OALSoundSystemTest, SourceStateRules )
{
    // A source with no buffer refuses to play and reports zero for both position and length, and
    // it logs the missing buffer when asked for its length.
    SoundSourceInterfacePtr empty = m_soundSystem->createSoundSource( true, nullptr );
    EXPECT_FALSE( empty->play() );
    EXPECT_EQ( empty->getPosMs(), 0.f );
    EXPECT_EQ( empty->getLengthMs(), 0.f );
    EXPECT_TRUE( logged( "OALSoundSource::getLengthMs invalid sound buffer" ) );

    SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 440.f, 3000.f, 2 ), false );
    SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

    EXPECT_NEAR( source->getLengthMs(), 3000.f, 0.1f );

    // Beyond the length: refused, the start position stays.
    EXPECT_TRUE( source->setPosMs( 1500.f ) );
    // 3500 ms is past the 3000 ms length, so the call fails and the 1500 ms set before is kept.
    EXPECT_FALSE( source->setPosMs( 3500.f ) );
    EXPECT_TRUE( logged( "OALSoundSource::setPosMs pos 3500.000000 total" ) );
    EXPECT_FLOAT_EQ( source->getPosMs(), 1500.f );

    // A source that has just started reports where it started.
    ASSERT_TRUE( source->play() );
    // Unlike the silent system, play on a source that is already playing still answers true here.
    EXPECT_TRUE( source->play() );
    EXPECT_TRUE( source->isPlaying() );
    // Right after play the position is the 1500 ms start; the upper bound allows for the time that
    // passes before the query.
    EXPECT_GE( source->getPosMs(), 1499.f );
    EXPECT_LT( source->getPosMs(), 1700.f );

    // Stop forgets the position: the next play starts from the beginning.
    source->stop();
    EXPECT_FALSE( source->isPlaying() );
    // After stop the position reads 0, not the point playback had reached.
    EXPECT_EQ( source->getPosMs(), 0.f );

    ASSERT_TRUE( source->play() );
    EXPECT_LT( source->getPosMs(), 200.f );

    sleepMs( 100 );
    // After a 100 ms sleep the position has moved on from the start, but it never exceeds the
    // length.
    EXPECT_GT( source->getPosMs(), 20.f );
    EXPECT_LE( source->getPosMs(), 3000.f );

    source->stop();
    // A second stop on a source that is already stopped must return without trouble.
    source->stop();
}

TEST_F( OALSoundSystemTest, WholeBufferPlaysItsToneOnce )
{
    {
        // A mono 300 ms tone; only the left channel of the capture is read.
        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 300.f, 1 ), false );
        SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

        ASSERT_TRUE( source->play() );
        // Sleeps twice the sound's length so the sound has finished before the block releases the
        // source.
        sleepMs( 600 );
    }

    this->closeDevice();

    std::vector<std::int16_t> samples = WaveCapture::readLeft();
    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

    // Exactly one burst means the sound played once and did not repeat.
    ASSERT_EQ( bursts.size(), 1u );
    EXPECT_NEAR( bursts[0].milliseconds(), 300.0, 25.0 );
    EXPECT_NEAR( WaveCapture::frequency( samples, bursts[0] ), 441.0, 10.0 );
}

TEST_F( OALSoundSystemTest, VolumeHalfHalvesTheAmplitude )
{
    // The buffer outlives the inner block so both sources can share it; it is released by hand
    // before closing.
    SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 200.f, 2 ), false );

    {
        SoundSourceInterfacePtr full = m_soundSystem->createSoundSource( true, buffer );
        ASSERT_TRUE( full->play() );
        sleepMs( 400 );
        // Stopped after the 200 ms sound has already ended, which leaves silence between the two
        // bursts.
        full->stop();

        // Set while stopped: applies at the next play.
        SoundSourceInterfacePtr half = m_soundSystem->createSoundSource( true, buffer );
        half->setVolume( 0.5f );
        EXPECT_FLOAT_EQ( half->getVolume(), 0.5f );
        ASSERT_TRUE( half->play() );
        sleepMs( 400 );
    }

    // Drops the last reference to the buffer, so nothing is left alive when the device closes.
    buffer = nullptr;
    this->closeDevice();

    std::vector<std::int16_t> samples = WaveCapture::readLeft();
    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

    ASSERT_EQ( bursts.size(), 2u );
    // The ratio of the second burst's peak sample to the first must be 0.5, within 0.03.
    EXPECT_NEAR( static_cast<double>(bursts[1].peak) / bursts[0].peak, 0.5, 0.03 );
}

TEST_F( OALSoundSystemTest, LoopingWholeBufferRepeatsUntilStopped )
{
    {
        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 100.f, 2 ), false );
        SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

        source->setLoop( true );
        EXPECT_TRUE( source->getLoop() );
        ASSERT_TRUE( source->play() );
        // 450 ms of a 100 ms loop is more than four passes, and looping leaves no silence between
        // passes, so they form a single burst.
        sleepMs( 450 );
        source->stop();
        // Lets the device drain after stop, before the source is released.
        sleepMs( 100 );
    }

    this->closeDevice();

    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( WaveCapture::readLeft() );

    // Stopped by the clock after several passes of the sound.
    ASSERT_EQ( bursts.size(), 1u );
    EXPECT_GT( bursts[0].milliseconds(), 300.0 );
    EXPECT_LT( bursts[0].milliseconds(), 700.0 );
}

TEST_F( OALSoundSystemTest, PauseRestsAndResumesWhereItWas )
{
    float pausedAt = 0.f;

    {
        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 600.f, 2 ), false );
        SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

        ASSERT_TRUE( source->play() );
        sleepMs( 200 );

        source->pause();
        EXPECT_FALSE( source->isPlaying() );
        // Read after pause, so the value should stay fixed while the source rests.
        pausedAt = source->getPosMs();

        sleepMs( 300 );
        // Exact equality: the position of a paused source does not move.
        EXPECT_FLOAT_EQ( source->getPosMs(), pausedAt );

        ASSERT_TRUE( source->play() );
        EXPECT_TRUE( source->isPlaying() );
        sleepMs( 700 );
    }

    this->closeDevice();

    EXPECT_GT( pausedAt, 100.f );
    EXPECT_LT( pausedAt, 450.f );

    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( WaveCapture::readLeft() );

    // Two parts with a rest between them, together the whole sound once.
    ASSERT_EQ( bursts.size(), 2u );
    // Counts the samples between the end of the first burst and the start of the second, then
    // converts them to milliseconds at 44,100 samples per second; the 300 ms pause should fall
    // between the bounds.
    double gap = (bursts[1].begin - bursts[0].end) * 1000.0 / 44100.0;
    EXPECT_GT( gap, 200.0 );
    EXPECT_LT( gap, 500.0 );
    // Both parts together add up to the 600 ms sound.
    EXPECT_NEAR( WaveCapture::heardMilliseconds( bursts ), 600.0, 40.0 );
}

TEST_F( OALSoundSystemTest, StopOnASourceOpenALDoesNotKnowReturns )
{
    SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 100.f, 2 ), false );
    ASSERT_NE( buffer, nullptr );

    // The state query fails for this id: the wait for the source to settle gives up at once
    // instead of polling a state that never comes.
    static_cast<OALSoundBufferBase *>(buffer.get())->stop( 0x7FFFFFF0 );

    // The failed query shows up as an OpenAL error in the log; the stop call returning at all is
    // what the test needs.
    EXPECT_TRUE( logged( "OAL Error" ) );
}
