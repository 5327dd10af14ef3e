/*
 * Plays generated tones through the OpenAL streaming buffer, calls the buffer's update by hand
 * through the fixture's driveStream, and then checks what the wave-writer capture heard. Tests
 * that read the capture keep their buffer and source inside an inner block, so both are released
 * before closeDevice completes the file. Outcomes are judged from update's answer (false once the
 * stream has ended), the decoder's rewind count, the log, and the total length and pitch of the
 * captured bursts.
 */
#include "OALSoundSystemFixture.h"

#include "System/OALSoundSystem/OALSoundBufferStream.h"

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class OALSoundBufferStreamTest
        : public OALSoundSystemFixture
    {
    };
}

TEST_F( OALSoundBufferStreamTest, StreamPlaysTheWholeSoundAndThenEnds )
{
    // Declared outside the block so the result survives the scope that releases the buffer and
    // source before the device closes.
    bool ended = false;

    {
        // A 441 Hz stereo tone of 1200 ms with the stream flag true, so the system returns a
        // streaming buffer.
        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 1200.f, 2 ), true );
        ASSERT_NE( buffer, nullptr );

        SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );
        ASSERT_TRUE( source->play() );

        // Two chunks are decoded ahead at once: half a second of 44,100 Hz stereo.
        EXPECT_NEAR( source->getPosMs(), 500.f, 1.f );

        // driveStream answers false only when update reports the end within the 2500 ms allowed,
        // so ended is true when the 1200 ms sound finished in time.
        ended = driveStream( buffer, 2500 ) == false;

        source->stop();
    }

    // The source and buffer are already released by the block above, so closing can complete the
    // capture.
    this->closeDevice();

    EXPECT_TRUE( ended );

    std::vector<std::int16_t> samples = WaveCapture::readLeft();
    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

    // A refill late on a busy machine leaves a gap, never a lost or repeated chunk.
    ASSERT_GE( bursts.size(), 1u );
    // heardMilliseconds sums every burst, so a gap from a late refill splits the sound into more
    // bursts without changing the total of about 1200 ms.
    EXPECT_NEAR( WaveCapture::heardMilliseconds( bursts ), 1200.0, 30.0 );
    // Only the first burst's pitch is checked; the assertion above guarantees it exists.
    EXPECT_NEAR( WaveCapture::frequency( samples, bursts[0] ), 441.0, 10.0 );
}

TEST_F( OALSoundBufferStreamTest, SoundShorterThanOneChunkPlaysOnceThenEnds )
{
    SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 100.f, 2 ), true );
    SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

    ASSERT_TRUE( source->play() );

    // A 100 ms sound fits inside the first chunk, so update must report the end well within the
    // 1000 ms given.
    EXPECT_FALSE( driveStream( buffer, 1000 ) );

    // Ended: the next updates keep answering false, touching nothing.
    EXPECT_FALSE( buffer->update() );
}

TEST_F( OALSoundBufferStreamTest, LoopingStreamGoesOnPastItsEnd )
{
    bool stillGoing = false;

    {
        // Kept as its own pointer so rewindCount can still be read after the buffer has taken the
        // decoder.
        PcmTestDecoderPtr decoder = PcmTestDecoder::tone( 441.f, 300.f, 2 );

        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( decoder, true );
        SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

        // Set before play so that reaching the end rewinds the decoder instead of ending the
        // stream.
        source->setLoop( true );
        ASSERT_TRUE( source->play() );

        // With looping on, update should never answer false, so driveStream runs the full 1000 ms
        // and returns true.
        stillGoing = driveStream( buffer, 1000 );

        // Over 1000 ms a 300 ms sound passes its end several times, and each pass costs a rewind;
        // two is the lower bound asserted.
        EXPECT_GE( decoder->rewindCount(), 2u );

        source->stop();
        // Gives the device time to write out what was queued before the block releases the source.
        sleepMs( 100 );
    }

    this->closeDevice();

    EXPECT_TRUE( stillGoing );

    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( WaveCapture::readLeft() );

    // Driven for a second by the clock: more than three passes of the sound.
    EXPECT_GT( WaveCapture::heardMilliseconds( bursts ), 900.0 );
    // The upper bound lies above the 1000 ms driven, which leaves room for chunks that were
    // already queued when stop was called.
    EXPECT_LT( WaveCapture::heardMilliseconds( bursts ), 1300.0 );
}

TEST_F( OALSoundBufferStreamTest, PausedStreamIsNotRefilledAndResumes )
{
    {
        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 800.f, 2 ), true );
        SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

        ASSERT_TRUE( source->play() );
        // 200 ms into an 800 ms sound the stream is still going.
        EXPECT_TRUE( driveStream( buffer, 200 ) );

        source->pause();

        // While paused an update answers true and the sound rests.
        EXPECT_TRUE( driveStream( buffer, 400 ) );

        ASSERT_TRUE( source->play() );
        // After resuming, the rest of the sound plays out and update reports the end within 1500
        // ms.
        EXPECT_FALSE( driveStream( buffer, 1500 ) );
    }

    this->closeDevice();

    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( WaveCapture::readLeft() );

    // The pause splits the sound into at least two bursts, yet together they last about the 800 ms
    // of the sound, so nothing was refilled or skipped while paused.
    ASSERT_GE( bursts.size(), 2u );
    EXPECT_NEAR( WaveCapture::heardMilliseconds( bursts ), 800.0, 40.0 );
}

TEST_F( OALSoundBufferStreamTest, PlayBeyondTheLengthQueuesNothing )
{
    SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 300.f, 2 ), true );
    // The cast relies on stereo input with the stream flag producing an OALSoundBufferStream,
    // which StreamNeedsTwoChannels checks.
    OALSoundBufferStream * stream = static_cast<OALSoundBufferStream *>(buffer.get());

    SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

    // The source checks the length first; the stream refuses on its own too.
    EXPECT_FALSE( source->setPosMs( 400.f ) );
    // Calls the stream's own play with a position 100 ms past the 300 ms length, bypassing the
    // source's check.
    EXPECT_FALSE( stream->play( 0, false, 400.f ) );
    // The log shows both the position and the length printed with six decimals.
    EXPECT_TRUE( logged( "OALSoundBufferStream::play pos 400.000000 > length 300.000000" ) );
}

TEST_F( OALSoundBufferStreamTest, StopThenPlayStartsAgainWithoutStaleBuffers )
{
    {
        SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 600.f, 2 ), true );
        SoundSourceInterfacePtr source = m_soundSystem->createSoundSource( true, buffer );

        ASSERT_TRUE( source->play() );
        EXPECT_TRUE( driveStream( buffer, 200 ) );

        // Stopping between two plays must leave no buffers queued from the first play, so the
        // second play starts cleanly from the beginning.
        source->stop();
        ASSERT_TRUE( source->play() );
        EXPECT_FALSE( driveStream( buffer, 1500 ) );
    }

    this->closeDevice();

    // Any OpenAL failure during the restart would appear in the log with this text.
    EXPECT_FALSE( logged( "OAL Error" ) );

    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( WaveCapture::readLeft() );

    // Part of the sound, then the whole sound from the start right behind it.
    EXPECT_GT( WaveCapture::heardMilliseconds( bursts ), 650.0 );
    // About 200 ms from the first play plus the full 600 ms of the second, roughly 800 ms, falls
    // between these bounds.
    EXPECT_LT( WaveCapture::heardMilliseconds( bursts ), 1000.0 );
}
