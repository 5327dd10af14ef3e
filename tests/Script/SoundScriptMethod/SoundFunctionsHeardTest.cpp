// The sound functions of the script module in a game started in the test program: sounds of the
// game's pak played by scripts and heard through OpenAL Soft's wave writer, their stops and
// callbacks, and the music fade as the player's frames carry it.

#include "Support/Application/ToneGame.h"
#include "Support/Script/MainModule.h"
#include "Support/System/WaveCapture.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using DovalineTest::GameWorld;
    using DovalineTest::WaveCapture;
    using DovalineTest::runInMain;
    using DovalineTest::trueInMain;

    class SoundFunctionsHeardTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            world = &GameWorld::start( DovalineTest::ToneGame::game() );
            ASSERT_TRUE( world->started ) << Tavik::TestServices::get().logger().text();

            world->capture();
            Tavik::TestServices::get().logger().clear();
        }

        GameWorld * world = nullptr;
    };
}

TEST_F( SoundFunctionsHeardTest, APlayedSoundIsHeardToItsEndAndThenCallsBackWithItsId )
{
    struct Case
    {
        const char * play;
        double milliseconds;
    };

    const Case cases[] = {
        {"soundPlay('Tone', False, done)", 300.0},
        {"voicePlay('Tone', False, done)", 300.0},
        {"soundPlayFromPosition('Tone', 100.0, False, done)", 200.0}
    };

    for( const Case & c : cases )
    {
        ASSERT_TRUE( runInMain( std::string( "ended = []\ndef done(id):\n    ended.append(id)\nplayed = " ) + c.play + "\n" ) );
        ASSERT_TRUE( trueInMain( "played != 0" ) ) << c.play << "\n" << Tavik::TestServices::get().logger().text();

        EXPECT_TRUE( world->playUntil( []() { return trueInMain( "ended != []" ); } ) ) << c.play;
        EXPECT_TRUE( trueInMain( "ended == [played]" ) ) << c.play;

        const std::vector<std::int16_t> samples = world->capture();
        const std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

        // The service ends a sound by its clock, which may cut what the mixer has not reached
        // yet on a busy machine; nothing plays on past the sound's end.
        ASSERT_EQ( bursts.size(), 1u ) << c.play;
        EXPECT_GT( bursts[0].milliseconds(), c.milliseconds * 0.5 ) << c.play;
        EXPECT_LT( bursts[0].milliseconds(), c.milliseconds + 10.0 ) << c.play;
        EXPECT_NEAR( WaveCapture::frequency( samples, bursts[0] ), 441.0, 10.0 ) << c.play;
    }
}

TEST_F( SoundFunctionsHeardTest, AStopCallsBackBeforeItReturnsWhicheverCategoryStartedTheSound )
{
    const char * const cases[][2] = {
        {"soundPlay", "soundStop"},
        {"soundPlay", "voiceStop"},
        {"voicePlay", "soundStop"}
    };

    for( const auto & c : cases )
    {
        const std::string play = c[0];
        const std::string stop = c[1];

        ASSERT_TRUE( runInMain(
            "ended = []\n"
            "played = " + play + "('Hum', True, lambda id: ended.append(id))\n"
            "stopped = " + stop + "(played)\n"
            "seen = list(ended)\n"
            + stop + "(played)\n" ) );

        EXPECT_TRUE( trueInMain( "played != 0 and stopped is None" ) ) << play << " " << stop;
        EXPECT_TRUE( trueInMain( "seen == [played]" ) ) << play << " " << stop;
        EXPECT_TRUE( trueInMain( "ended == [played]" ) ) << play << " " << stop;

        // A looping sound left alone would fill the whole time.
        world->playUntil( []() { return false; }, 300 );

        EXPECT_LT( WaveCapture::heardMilliseconds( WaveCapture::bursts( world->capture() ) ), 100.0 ) << play << " " << stop;
    }
}

TEST_F( SoundFunctionsHeardTest, AMusicFadeIsHalfWayAfterHalfItsTimeAndCallsBackAtItsEnd )
{
    struct Case
    {
        const char * fade;
        float end;
    };

    const Case cases[] = {
        {"musicFadeIn", 0.f},
        {"musicFadeOut", 1.f}
    };

    const tessel::const_string key = world->cs( "Fade" );

    for( const Case & c : cases )
    {
        ASSERT_TRUE( runInMain( std::string( "done = []\nfade = " ) + c.fade + "(2.0, lambda id, isEnd: done.append((id, isEnd)))\n" ) );

        auto ended = []() { return trueInMain( "done != []" ); };

        EXPECT_EQ( world->framesUntil( ended, 100.f, 10 ), 10 ) << c.fade;
        EXPECT_FLOAT_EQ( world->sound->getMusicVolume( key ), 0.5f ) << c.fade;

        world->framesUntil( ended, 100.f, 20 );

        EXPECT_TRUE( trueInMain( "done == [(fade, True)]" ) ) << c.fade;
        EXPECT_EQ( world->sound->getMusicVolume( key ), c.end ) << c.fade;

        // The script's own music volume is another key.
        EXPECT_TRUE( trueInMain( "musicGetVolume() == 1.0" ) ) << c.fade;
    }
}
