/*
 * Tests the silent sound system, which produces no sound and works out a source's position from
 * the steady clock since play. Each test creates a fresh system in SetUp and destroys it in
 * TearDown. Sources come from the source helper, which wraps a 441 Hz stereo tone of the requested
 * length in a whole buffer. Timing checks take their lower bound from the sleep and their upper
 * bound from msSince, because a sleep can overrun but never return early.
 */
#include "Support/PcmTestDecoder.h"
#include "Support/TestServices.h"

#include "System/SilentSoundSystem/SilentSoundSource.h"

#include "Interface/Sound/SoundSystemInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Tavik;

namespace
{
    class SilentSoundSystemTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();

            // initialize is not called here; only InitializeAlwaysSucceeds calls it, and the other
            // tests work without it.
            ASSERT_TRUE( serviceCreateSilentSoundSystem( &m_soundSystem ) );
            m_soundSystem->setServiceProvider( TestServices::get().provider() );
        }

        void TearDown() override
        {
            m_soundSystem->finalize();
            serviceDestroySilentSoundSystem( m_soundSystem );
        }

        SoundSourceInterfacePtr source( float _milliseconds )
        {
            // The stream flag is false here, so this is a whole buffer holding a generated stereo
            // tone of the requested length.
            SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, _milliseconds, 2, 1000 ), false );

            return m_soundSystem->createSoundSource( true, buffer );
        }

        static void sleepMs( int _milliseconds )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( _milliseconds ) );
        }

        // A busy machine oversleeps: positions are checked against the time that really passed.
        static float msSince( std::chrono::steady_clock::time_point _start )
        {
            // Float milliseconds, so positions can be compared against it without any conversion.
            return std::chrono::duration<float, std::milli>( std::chrono::steady_clock::now() - _start ).count();
        }

    protected:
        SoundSystemInterface * m_soundSystem = nullptr;
    };
}

TEST_F( SilentSoundSystemTest, InitializeAlwaysSucceeds )
{
    EXPECT_TRUE( m_soundSystem->initialize() );
    EXPECT_TRUE( TestServices::get().logger().contains( "Starting Silent Sound System..." ) );
}

TEST_F( SilentSoundSystemTest, PositionFollowsTheClockFromPlay )
{
    SoundSourceInterfacePtr sound = this->source( 3000.f );

    EXPECT_FLOAT_EQ( sound->getLengthMs(), 3000.f );
    EXPECT_EQ( sound->getPosMs(), 0.f );

    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE( sound->play() );
    // Unlike the OpenAL source, a second play on a silent source that is already playing answers
    // false.
    EXPECT_FALSE( sound->play() );

    sleepMs( 500 );

    float pos = sound->getPosMs();
    EXPECT_GE( pos, 495.f );
    // The upper bound is the measured time plus 5 ms of slack, so oversleeping cannot fail the
    // test.
    EXPECT_LE( pos, msSince( start ) + 5.f );
}

TEST_F( SilentSoundSystemTest, PauseKeepsThePositionAndPlayResumesFromIt )
{
    SoundSourceInterfacePtr sound = this->source( 3000.f );

    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE( sound->play() );
    sleepMs( 200 );
    sound->pause();
    // Measured right after pause, so the saved position can exceed it by at most the slack.
    float played = msSince( start );

    float saved = sound->getPosMs();
    EXPECT_GE( saved, 195.f );
    EXPECT_LE( saved, played + 5.f );

    sleepMs( 200 );
    // Exact equality: while the source is paused, the clock no longer advances its position.
    EXPECT_FLOAT_EQ( sound->getPosMs(), saved );

    auto resumed = std::chrono::steady_clock::now();
    ASSERT_TRUE( sound->play() );
    sleepMs( 100 );
    float pos = sound->getPosMs();
    EXPECT_GE( pos, saved + 95.f );
    // Playback resumes from saved, so the position is saved plus the time since resuming.
    EXPECT_LE( pos, saved + msSince( resumed ) + 5.f );

    // Stop forgets the position, paused or playing.
    sound->stop();
    // Stop sets the position back to 0.
    EXPECT_EQ( sound->getPosMs(), 0.f );

    ASSERT_TRUE( sound->play() );
    sound->pause();
    // Stop after pause also resets the position to 0.
    sound->stop();
    EXPECT_EQ( sound->getPosMs(), 0.f );
}

TEST_F( SilentSoundSystemTest, StartPositionIsHonoured )
{
    SoundSourceInterfacePtr sound = this->source( 3000.f );

    // Beyond the length is accepted, as the system checks nothing.
    EXPECT_TRUE( sound->setPosMs( 5000.f ) );

    // A later, valid position replaces the 5000 ms one.
    EXPECT_TRUE( sound->setPosMs( 1000.f ) );
    EXPECT_FLOAT_EQ( sound->getPosMs(), 1000.f );

    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE( sound->play() );
    EXPECT_GE( sound->getPosMs(), 995.f );
    // Play starts from the 1000 ms set before it.
    EXPECT_LE( sound->getPosMs(), 1000.f + msSince( start ) + 5.f );

    // On a playing source: restarts there and grows from it.
    auto moved = std::chrono::steady_clock::now();
    // setPosMs on a playing source moves its start point and keeps it playing.
    EXPECT_TRUE( sound->setPosMs( 2000.f ) );
    EXPECT_TRUE( sound->isPlaying() );
    sleepMs( 100 );
    float pos = sound->getPosMs();
    // 2000 ms plus at least 95 ms of the 100 ms sleep.
    EXPECT_GE( pos, 2095.f );
    EXPECT_LE( pos, 2000.f + msSince( moved ) + 5.f );
}

TEST_F( SilentSoundSystemTest, PositionNeverPassesTheEndUnlessLooping )
{
    SoundSourceInterfacePtr once = this->source( 100.f );
    SoundSourceInterfacePtr looped = this->source( 100.f );
    looped->setLoop( true );

    ASSERT_TRUE( once->play() );
    ASSERT_TRUE( looped->play() );
    sleepMs( 250 );

    // After 250 ms the non-looping source is held at its 100 ms length.
    EXPECT_FLOAT_EQ( once->getPosMs(), 100.f );
    // After 250 ms on a 100 ms loop the looping source has wrapped, so its position is below the
    // length.
    EXPECT_LT( looped->getPosMs(), 100.f );
}

TEST_F( SilentSoundSystemTest, SourcesTakeIdsInTurn )
{
    SoundSourceInterfacePtr first = this->source( 1000.f );
    SoundSourceInterfacePtr second = this->source( 1000.f );

    ASSERT_TRUE( first->play() );
    ASSERT_TRUE( second->play() );

    // In a fresh system, the two sources played in turn carry ids 1 and 2.
    EXPECT_EQ( static_cast<SilentSoundSource *>(first.get())->getSourceId(), 1u );
    EXPECT_EQ( static_cast<SilentSoundSource *>(second.get())->getSourceId(), 2u );
}

TEST_F( SilentSoundSystemTest, StreamRequestGivesAnOrdinaryBuffer )
{
    // The silent system ignores the stream flag and accepts even mono input: the buffer's update
    // answers false and rewind answers true.
    SoundBufferInterfacePtr buffer = m_soundSystem->createSoundBuffer( PcmTestDecoder::tone( 441.f, 100.f, 1 ), true );

    ASSERT_NE( buffer, nullptr );
    EXPECT_FALSE( buffer->update() );
    EXPECT_TRUE( buffer->rewind() );

    // A source with no buffer, created here with false as its first argument, cannot play and has
    // no length.
    SoundSourceInterfacePtr empty = m_soundSystem->createSoundSource( false, nullptr );
    EXPECT_FALSE( empty->play() );
    EXPECT_EQ( empty->getLengthMs(), 0.f );
}
