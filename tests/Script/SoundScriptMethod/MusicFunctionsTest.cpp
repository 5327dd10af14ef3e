/*
 * Tests the script module's music functions with no music player and with the PluginAmplifier
 * plug-in installed but given a playlist that does not exist. SetUp imports all of Tavik's names
 * into the script's namespace and clears the log. A test that calls installAmplifier creates and
 * initializes the plug-in against the environment's provider. TearDown finalizes and destroys it,
 * so the next test starts without a player.
 */
#include "Support/Script/ScriptChecks.h"

#include "Services/PluginAmplifier/PluginAmplifier.h"

#include "Interface/Kernel/PluginInterface.h"

#include <gtest/gtest.h>

using namespace DovalineTest;

namespace
{
    // The playlist functions reach the music player of the plug-in, found anew at each call.
    class MusicFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            ASSERT_TRUE( ScriptEnvironment::run( "from Tavik import *\n" ) );
            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            // Only a test that called installAmplifier has a plug-in to tear down.
            if( plugin != nullptr )
            {
                plugin->finalize();
                plugin->destroy();
                plugin = nullptr;
            }
        }

        void installAmplifier()
        {
            // The ASSERTs inside a helper end only the helper, not the calling test.
            ASSERT_TRUE( Tavik::initPluginAmplifier( &plugin ) );
            ASSERT_TRUE( plugin->initialize( ScriptEnvironment::provider() ) );
        }

        Tavik::PluginInterface * plugin = nullptr;
    };
}

TEST_F( MusicFunctionsTest, WithoutAMusicPlayerNothingPlaysAndNothingIsCurrent )
{
    // With no player, these calls run without raising.
    ASSERT_TRUE( ScriptEnvironment::run( "musicPlayTrack('Abc', 0, 0.0, True)\nmusicSetPosMs(10.0)\nmusicStop()\n" ) );
    expectScript( "(musicGetNumTracks(), musicGetPlayingTrackIndex(), musicGetPosMs()) == (0, 0, 0.0)" );
    // All three report failure with False instead of raising.
    expectScript( "(musicPause(), musicResume(), musicShuffle('Abc')) == (False, False, False)" );
    expectScript( "musicGetPlaying() == ''" );
}

TEST_F( MusicFunctionsTest, APlaylistThatIsNoResourceLeavesThePlayerWithoutOne )
{
    installAmplifier();

    // musicPlayTrack returns None even when the playlist is missing; only the log shows the
    // failure.
    expectScript( "musicPlayTrack('Nope', 1, 0.0, False) is None" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Amplifier: no found playlist with name 'Nope'" ) );

    expectScript( "musicShuffle('Nope') is False" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Amplifier::shuffle invalid load play list Nope" ) );

    // Cleared so the next check finds the getCurrentTrack line and nothing earlier.
    ScriptEnvironment::logger().clear();
    expectScript( "musicGetPlayingTrackIndex() == 0" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Amplifier::getCurrentTrack invalid setup current track, return 0" ) );

    expectScript( "(musicGetNumTracks(), musicGetPosMs(), musicGetPlaying()) == (0, 0.0, '')" );
    expectScript( "(musicPause(), musicResume()) == (False, False)" );
    // With the playlist missing, setting the position and stopping still run without raising.
    ASSERT_TRUE( ScriptEnvironment::run( "musicSetPosMs(10.0)\nmusicStop()\n" ) );
}
