// The sound emitter as scripts drive it, in a game started in the test program: emitters made
// by scripts in the current scene, heard through OpenAL Soft's wave writer. A disabled layer
// lets its sound play on, a destroyed emitter or removed scene silences it without an event,
// and a new resource keeps the play until the script stops it.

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

    // A scene "Stage", and emitters that note each end they tell as (play id, ran out).
    const char s_stage[] =
        "class Stage(Scene):\n"
        "    pass\n"
        "addScenePrototypeFinder('Stage', lambda name: Stage)\n"
        "def emitterOf(name, parent):\n"
        "    emitter = createNode('SoundEmitter')\n"
        "    emitter.setResourceSound(getResourceReference(name))\n"
        "    emitter.setEventListener(onSoundEnd=lambda node, playId, isEnd: ended.append((playId, isEnd)))\n"
        "    parent.addChildren(emitter)\n"
        "    return emitter\n";

    class SoundEmitterScriptHeardTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            world = &GameWorld::start( DovalineTest::ToneGame::game() );
            ASSERT_TRUE( world->started ) << Tavik::TestServices::get().logger().text();

            ASSERT_TRUE( runInMain( s_stage ) );
            this->enterStage();

            world->capture();
            Tavik::TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            ASSERT_TRUE( runInMain( "removeCurrentScene(None)\n" ) );
            world->frame( 16.f );
            world->capture();
        }

        // A new "Stage" made current, and a clean list of ends.
        void enterStage()
        {
            ASSERT_TRUE( runInMain( "ended = []\nsetCurrentScene('Stage', True, False, None)\n" ) );
            world->frame( 16.f );
            world->frame( 16.f );
            ASSERT_TRUE( trueInMain( "str(getCurrentScene().getPrototype()) == 'Stage'" ) );
        }

        // How long the sound played since the last capture was heard. The capture closes the
        // device and opens it again, so that sources made before it play no more.
        double heard()
        {
            return WaveCapture::heardMilliseconds( WaveCapture::bursts( world->capture() ) );
        }

        GameWorld * world = nullptr;
    };
}

TEST_F( SoundEmitterScriptHeardTest, ASoundWhoseLayerIsDisabledPlaysOnToItsEnd )
{
    ASSERT_TRUE( runInMain(
        "layer = createNode('Layer2D')\n"
        "getCurrentScene().addChildren(layer)\n"
        "emitter = emitterOf('Tone', layer)\n"
        "played = emitter.play()\n"
        "layer.disable()\n" ) );

    EXPECT_TRUE( trueInMain( "played != 0 and emitter.isActivate() is False" ) );
    EXPECT_TRUE( trueInMain( "emitter.isPlay() is True and ended == []" ) );

    EXPECT_TRUE( world->playUntil( []() { return trueInMain( "ended != []" ); } ) );
    EXPECT_TRUE( trueInMain( "ended == [(played, True)] and emitter.isPlay() is False" ) );

    // The service ends a sound by its clock, ahead of a mixer a busy machine holds back.
    EXPECT_GT( this->heard(), 150.0 );
}

TEST_F( SoundEmitterScriptHeardTest, ReleasingAPlayingEmitterSilencesItWithoutAnEvent )
{
    const char * const releases[] = {
        "destroyNode(emitter)\n",
        "removeCurrentScene(None)\n"
    };

    for( const char * release : releases )
    {
        this->enterStage();

        ASSERT_TRUE( runInMain( "emitter = emitterOf('Hum', getCurrentScene())\nplayed = emitter.play()\n" ) );
        ASSERT_TRUE( trueInMain( "played != 0" ) ) << release;

        world->playUntil( []() { return false; }, 60 );

        ASSERT_TRUE( runInMain( release ) );
        world->frame( 16.f );

        world->playUntil( []() { return false; }, 500 );

        EXPECT_TRUE( trueInMain( "ended == []" ) ) << release;

        const double milliseconds = this->heard();
        EXPECT_GT( milliseconds, 0.0 ) << release;
        EXPECT_LT( milliseconds, 250.0 ) << release;
    }
}

TEST_F( SoundEmitterScriptHeardTest, ANewResourceKeepsThePlayUntilStopThenPlaysTheNewSound )
{
    ASSERT_TRUE( runInMain(
        "emitter = emitterOf('Tone', getCurrentScene())\n"
        "played = emitter.play()\n"
        "emitter.setResourceSound(getResourceReference('Hum'))\n" ) );

    // The new source is stopped, and the play it replaced is still the emitter's.
    EXPECT_TRUE( trueInMain( "played != 0 and emitter.isPlay() is True and ended == []" ) );
    EXPECT_TRUE( trueInMain( "emitter.play() == 0" ) );

    // Read without closing the device, which would take the new source with it.
    world->playUntil( []() { return false; }, 200 );
    EXPECT_LT( WaveCapture::heardSoFar(), 50.0 );

    EXPECT_TRUE( trueInMain( "emitter.stop() is True and ended == [(played, False)]" ) );

    ASSERT_TRUE( runInMain( "again = emitter.play()\n" ) );
    EXPECT_TRUE( trueInMain( "again == played + 1" ) );

    EXPECT_TRUE( world->playUntil( []() { return trueInMain( "len(ended) == 2" ); } ) );
    EXPECT_TRUE( trueInMain( "ended == [(played, False), (again, True)]" ) );

    // The second of the hum, not the tone's 300 ms.
    EXPECT_GT( this->heard(), 500.0 );
}
