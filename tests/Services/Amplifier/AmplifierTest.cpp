// The music player heard through OpenAL Soft's wave writer: track order, loops, shuffles and
// fades as they sound, and the player's answers when there is nothing to play.

#include "Support/Services/MusicWorld.h"
#include "Support/System/WaveCapture.h"

#include "Services/Amplifier/Amplifier.h"

#include "Support/TestServices.h"

#include "Host/System/RuntimeApi.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Every track takes 370 ms: 60 ms of silence, 250 ms of tone, 60 ms of silence. A tone
    // counts as heard when at least 200 ms of it are in the capture.
    class AmplifierTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE( MusicWorld::get().ready );

            world = &MusicWorld::get();
            amplifier = world->amplifier;

            world->capture();
            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            amplifier->stop();
        }

        static bool logged( const char * _text )
        {
            return TestServices::get().logger().contains( _text );
        }

        // The first _count whole tones of the capture (250 ms): the last one heard may be cut
        // by the stop.
        std::vector<int> heard( std::size_t _count, std::vector<std::int32_t> * _peaks = nullptr )
        {
            amplifier->stop();

            std::vector<int> tones;

            for( const MusicWorld::Tone & tone : world->capture() )
            {
                if( tone.milliseconds < 200.0 || tones.size() == _count )
                {
                    continue;
                }

                tones.push_back( tone.hz );

                if( _peaks != nullptr )
                {
                    _peaks->push_back( tone.peak );
                }
            }

            return tones;
        }

    protected:
        MusicWorld * world = nullptr;
        AmplifierInterface * amplifier = nullptr;
    };

    TEST_F( AmplifierTest, AListPlaysInOrderAndLoopsBackToItsFirstTrack )
    {
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 0xFFFFFFFFu, 0.f, false ) );
        EXPECT_STREQ( amplifier->getCurrentPlaylistName().c_str(), "Abc" );
        EXPECT_EQ( amplifier->getNumTracks(), 3u );

        ASSERT_TRUE( world->playTracks( 4 ) );

        EXPECT_EQ( this->heard( 4 ), (std::vector<int>{300, 500, 700, 300}) );
    }

    TEST_F( AmplifierTest, AnIndexBelowTheCountRepeatsThatTrack )
    {
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 2, 0.f, false ) );
        EXPECT_EQ( amplifier->getCurrentTrack(), 2u );

        ASSERT_TRUE( world->playTracks( 3 ) );

        EXPECT_EQ( amplifier->getCurrentTrack(), 2u );
        EXPECT_EQ( this->heard( 3 ), (std::vector<int>{700, 700, 700}) );
    }

    TEST_F( AmplifierTest, AfterTheLastTrackOfAListWithoutLoopTheLastTrackPlaysAgain )
    {
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Once" ), 0xFFFFFFFFu, 0.f, false ) );

        ASSERT_TRUE( world->playTracks( 4 ) );

        // The index has run past the end; the music does not fall silent.
        EXPECT_GE( amplifier->getCurrentTrack(), 2u );
        EXPECT_EQ( this->heard( 4 ), (std::vector<int>{300, 500, 500, 500}) );
    }

    TEST_F( AmplifierTest, ANewSelectionWhilePlayingWaitsForTheTrackToEnd )
    {
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 1, 0.f, true ) );

        ASSERT_TRUE( world->playUntil( []() { return WaveCapture::heardSoFar() > 0.0; } ) );

        // Back to list mode at the first track: b plays on, then the track after the first.
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 0xFFFFFFFFu, 0.f, false ) );
        EXPECT_EQ( amplifier->getCurrentTrack(), 0u );

        ASSERT_TRUE( world->playTracks( 3 ) );

        EXPECT_EQ( this->heard( 3 ), (std::vector<int>{500, 500, 700}) );
    }

    TEST_F( AmplifierTest, AShuffledListPlaysInTheOrderOfTheRunTimesRandomNumbers )
    {
        // The run time's generator: each number is bits 16 to 30 of the state after
        // state = state * 214013 + 2531011.
        const unsigned int seed = 20240;
        unsigned int state = seed;
        auto next = [&state]() { state = state * 214013u + 2531011u; return static_cast<int>((state >> 16) & 0x7FFF); };

        std::vector<int> order = {300, 500, 700};
        for( std::size_t index = 1; index != order.size(); ++index )
        {
            std::swap( order[index], order[static_cast<std::size_t>(next()) % (index + 1)] );
        }

        runtime_srand( seed );

        ASSERT_TRUE( amplifier->playTrack( world->cs( "Shuffled" ), 0xFFFFFFFFu, 0.f, false ) );

        // One number for each track after the first.
        EXPECT_EQ( runtime_rand(), next() );

        ASSERT_TRUE( world->playTracks( 3 ) );

        EXPECT_EQ( this->heard( 3 ), order );
    }

    TEST_F( AmplifierTest, TheMusicFadeLowersWhatThePlayerPlays )
    {
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 0, 0.f, false ) );
        ASSERT_TRUE( world->playTracks( 1 ) );
        amplifier->stop();

        world->sound->setMusicVolume( world->cs( "Fade" ), 0.5f );

        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 0, 0.f, false ) );
        ASSERT_TRUE( world->playTracks( 1 ) );

        world->sound->setMusicVolume( world->cs( "Fade" ), 1.f );

        std::vector<std::int32_t> peaks;
        ASSERT_EQ( this->heard( 2, &peaks ), (std::vector<int>{300, 300}) );
        EXPECT_NEAR( static_cast<double>(peaks[1]) / peaks[0], 0.5, 0.05 );
    }

    TEST_F( AmplifierTest, PauseHoldsTheSourceAndResumeContinuesIt )
    {
        Amplifier * player = static_cast<Amplifier *>(amplifier);

        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 0, 0.f, false ) );

        // Paused in the middle of the tone, once 100 of its 250 ms are heard.
        ASSERT_TRUE( world->playUntil( []() { return WaveCapture::heardSoFar() >= 100.0; } ) );

        const std::uint32_t source = player->getSourceId();
        ASSERT_TRUE( amplifier->pause() );
        EXPECT_FALSE( player->isPlaying() );
        world->play( 200 );

        ASSERT_TRUE( amplifier->resume() );
        EXPECT_EQ( player->getSourceId(), source );
        EXPECT_TRUE( player->isPlaying() );

        // The track plays out, and the player starts it again on a source of its own.
        ASSERT_TRUE( world->playTracks( 1 ) );
        const std::uint32_t again = player->getSourceId();

        // Paused, a new track is prepared anew at once.
        ASSERT_TRUE( amplifier->pause() );
        world->play( 100 );
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Abc" ), 1, 0.f, false ) );
        EXPECT_NE( player->getSourceId(), again );
        EXPECT_TRUE( player->isPlaying() );
        EXPECT_TRUE( amplifier->setPosMs( 40.f ) );
        ASSERT_TRUE( world->playTracks( 1 ) );

        amplifier->stop();

        // The first track's tone in two parts around the pause, then the second track's whole.
        const std::vector<MusicWorld::Tone> tones = world->capture();
        ASSERT_EQ( tones.size(), 3u );
        EXPECT_EQ( tones[0].hz, 300 );
        EXPECT_EQ( tones[1].hz, 300 );
        EXPECT_NEAR( tones[0].milliseconds + tones[1].milliseconds, 250.0, 30.0 );
        EXPECT_EQ( tones[2].hz, 500 );
        EXPECT_NEAR( tones[2].milliseconds, 250.0, 30.0 );
    }

    TEST_F( AmplifierTest, ATrackThatCannotBeReadStopsTheMusicWithItsReason )
    {
        ASSERT_TRUE( amplifier->playTrack( world->cs( "Mixed" ), 0xFFFFFFFFu, 0.f, false ) );
        EXPECT_EQ( amplifier->getNumTracks(), 2u );

        ASSERT_TRUE( world->playUntil( [player = static_cast<Amplifier *>(amplifier)]() { return player->isPlaying() == false; } ) );

        EXPECT_TRUE( logged( "Amplifier::prepareSound_: AmplifierService can't load sample 'music/c.wav'" ) );
        EXPECT_FALSE( static_cast<Amplifier *>(amplifier)->isPlaying() );
        EXPECT_EQ( this->heard( 3 ), (std::vector<int>{300}) );
    }

    TEST_F( AmplifierTest, NothingToPlayIsAnsweredWithFalseZeroAndItsReason )
    {
        // A player that never chose a playlist.
        AmplifierInterface * fresh = nullptr;
        ASSERT_TRUE( serviceCreateAmplifier( &fresh ) );
        fresh->setServiceProvider( TestServices::get().provider() );
        ASSERT_TRUE( fresh->initialize() );

        EXPECT_EQ( fresh->getNumTracks(), 0u );
        EXPECT_EQ( fresh->getCurrentTrack(), 0u );
        EXPECT_TRUE( logged( "Amplifier::getCurrentTrack invalid setup current track, return 0" ) );
        EXPECT_FALSE( fresh->pause() );
        EXPECT_FALSE( fresh->resume() );
        EXPECT_FALSE( fresh->setPosMs( 10.f ) );
        EXPECT_EQ( fresh->getPosMs(), 0.f );
        fresh->stop();

        struct Case
        {
            const char * playlist;
            std::vector<const char *> messages;
        };

        const Case cases[] = {
            {"Nope", {"Playlist::setPlaylistResource no found playlist with name 'Nope'", "Amplifier: no found playlist with name 'Nope'"}},
            {"Notes", {"Playlist::setPlaylistResource no found playlist with name 'Notes'", "Amplifier: no found playlist with name 'Notes'"}},
            {"Missing", {"Amplifier::preparePlay_ invalid get track", "Amplifier::play2_ invalid prepare play", "Amplifier::playTrack 'Missing' index -1 pos 0.000000 loop 0 invalid play"}},
        };

        for( const Case & c : cases )
        {
            TestServices::get().logger().clear();

            EXPECT_FALSE( fresh->playTrack( world->cs( c.playlist ), 0xFFFFFFFFu, 0.f, false ) ) << c.playlist;

            for( const char * message : c.messages )
            {
                EXPECT_TRUE( logged( message ) ) << message;
            }
        }

        // A name without a playlist changes nothing of the selection; one whose tracks are all
        // missing is selected, and empty.
        EXPECT_STREQ( fresh->getCurrentPlaylistName().c_str(), "Missing" );
        EXPECT_EQ( fresh->getNumTracks(), 0u );

        EXPECT_FALSE( fresh->shuffle( world->cs( "Nope" ) ) );
        EXPECT_TRUE( logged( "Amplifier::shuffle invalid load play list Nope" ) );
        EXPECT_STREQ( fresh->getCurrentPlaylistName().c_str(), "Missing" );

        fresh->finalize();
        EXPECT_STREQ( fresh->getCurrentPlaylistName().c_str(), "" );
        serviceDestroyAmplifier( fresh );
    }
}
