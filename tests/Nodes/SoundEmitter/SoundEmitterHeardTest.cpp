// A sound emitter in a scene of the player, its sound resource read from a data block, played
// through the sound service and OpenAL Soft's wave writer, and read back as samples: heard
// whole, also when it or its scene is disabled or a switch keeps its scene, and cut short
// without an end event when its scene is removed or destroyed.

#include "Support/System/WaveCapture.h"

#include "Support/Codecs/SoundFileWriter.h"
#include "Support/Resources/ResourcesEnvironment.h"

#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Nodes/SoundEmitter/SoundEmitter.h"

#include "Resources/ResourcePrototypes/ResourcePrototypes.h"
#include "Resources/ResourceSound/ResourceSound.h"

#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"
#include "Scene/Player/Player.h"

#include "Codecs/SoundCodecPlugin/SoundCodecPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Makes a fresh Scene node named after the requested prototype. Registered under Scene/Stage,
    // it is what each setCurrentScene of Stage builds.
    class StageGenerator
        : public PrototypeGeneratorInterface
    {
    public:
        Factorable * generate( const tessel::const_string &, const tessel::const_string & _prototype ) override
        {
            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( TestServices::get().provider() );

            Node * scene = nodeService->createNode( ResourcesEnvironment::cs( "Scene" ) );
            scene->setName( _prototype );
            return scene;
        }

        std::uint32_t count() const override
        {
            return 0;
        }
    };

    // The services, made once: cached lookups keep the first service they find.
    struct SoundStage
    {
        // Builds the whole sound path once. It writes the tone file, compiles a data block naming
        // it as the Tone sound, adds the services and starts them in order.
        SoundStage()
        {
            WaveCapture::install();

            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = ResourcesEnvironment::provider();
            ResourcesEnvironment::prototypes();

            TestScript::get();
            TestScriptService::get();

            SoundFileWriter::Wav wav;
            // 441 Hz, 13230 frames of stereo at 44100 Hz: 13230 / 44100 is 0.3 s, the 300 ms the
            // tests measure against.
            wav.data = SoundFileWriter::pcm16( 441.f, 13230, 2, 44100 );
            ResourcesEnvironment::putFile( "sounds/tone.wav", SoundFileWriter::wav( wav ) );

            std::string block;
            // The description is compiled to binary and stored as sounds.bin, which the resource
            // service loads below.
            ResourcesEnvironment::compileDescription(
                "<DataBlock Name=\"Sounds\">"
                "<ResourceSound Name=\"Tone\" Type=\"ResourceSound\" Path=\"sounds/tone.wav\" Codec=\"wavSound\" DefaultVolume=\"1\"/>"
                "</DataBlock>", block );
            ResourcesEnvironment::putFile( "sounds.bin", block );

            codecService = services.add<CodecServiceInterface>( &serviceCreateCodecService );
            soundSystem = services.add<SoundSystemInterface>( &serviceCreateSoundSystem );
            soundService = services.add<SoundServiceInterface>( &serviceCreateSoundService );
            resources = services.add<ResourceServiceInterface>( &serviceCreateResourceService );
            NodeServiceInterface * nodeService = services.add<NodeServiceInterface>( &serviceCreateNodeService );
            player = static_cast<Player *>(services.add<PlayerServiceInterface>( &serviceCreatePlayerService ));

            // && stops at the first failure, leaving ready false and the later steps undone.
            // Resource prototypes are registered before the block is loaded, node prototypes after
            // the node service starts, and the player comes last at 64 by 48.
            ready = codecService->initialize()
                && initPluginSoundCodec( &wavPlugin )
                && wavPlugin->initialize( provider )
                && soundSystem->initialize()
                && soundService->initialize( false, true )
                && resources->initialize()
                && registerResourcePrototypes( provider )
                && resources->loadResource( ResourcesEnvironment::pak(), ResourcesEnvironment::cs( "sounds.bin" ) )
                && nodeService->initialize()
                && registerApplicationNodePrototypes( provider )
                && ResourcesEnvironment::prototypes()->addPrototype( ResourcesEnvironment::cs( "Scene" ), ResourcesEnvironment::cs( "Stage" ), new FactorableUnique<StageGenerator>() )
                && player->initialize( Resolution( 64, 48 ), Resolution( 64, 48 ) );

            if( ready == true )
            {
                // Sound and streams are switched on, and volumes applied, only once everything is
                // up.
                soundService->onTurnSound( true );
                soundService->onTurnStream( true );
                soundService->updateVolume();
            }
        }

        ~SoundStage()
        {
            // Each part is finalized only if it was added, the player first and the plugin last;
            // the plugin is also destroyed here.
            if( player != nullptr )
            {
                player->finalize();
            }

            if( resources != nullptr )
            {
                resources->finalize();
            }

            if( soundService != nullptr )
            {
                soundService->finalize();
            }

            if( soundSystem != nullptr )
            {
                soundSystem->finalize();
            }

            if( wavPlugin != nullptr )
            {
                wavPlugin->finalize();
                wavPlugin->destroy();
            }
        }

        // A new scene "Stage" with an emitter of "Tone" in it, playing.
        SoundEmitter * playInScene()
        {
            // The true asks that the scene being replaced, if any, be destroyed. update carries
            // the switch out, so getCurrentScene returns the new Stage.
            player->setCurrentScene( ResourcesEnvironment::cs( "Stage" ), true, false, nullptr );
            player->update();

            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( TestServices::get().provider() );

            SoundEmitter * emitter = dynamic_cast<SoundEmitter *>(nodeService->createNode( ResourcesEnvironment::cs( "SoundEmitter" ) ));
            emitter->setName( ResourcesEnvironment::cs( "Bell" ) );
            emitter->setResourceSound( static_cast<ResourceSound *>(resources->getResourceReference( ResourcesEnvironment::cs( "Tone" ) )) );

            // onSoundEnd calls land in the script journal as text, with the emitter, the play id
            // and whether the sound played to its end.
            ScriptObject * kwds = TestScript::get().dict();
            TestScript::get().setItem( kwds, "onSoundEnd", TestScript::get().handler( "onSoundEnd" ) );
            emitter->setEventListener( kwds );
            TestScript::get().decref( kwds );

            // Joining the current scene activates the emitter, as checked next.
            player->getCurrentScene()->addChildren( emitter );

            EXPECT_TRUE( emitter->isActivate() );
            EXPECT_NE( 0u, emitter->play( 0.f ) );

            return emitter;
        }

        void run( int _milliseconds, const std::function<bool()> & _done = nullptr )
        {
            // Drives the sound service for up to _milliseconds, stopping early once _done, when
            // given, returns true.
            WaveCapture::play( soundService, _milliseconds, _done );
        }

        std::vector<std::int16_t> capture()
        {
            // Reads back the captured samples through the sound system.
            return WaveCapture::capture( soundSystem );
        }

        CodecServiceInterface * codecService = nullptr;
        SoundSystemInterface * soundSystem = nullptr;
        SoundServiceInterface * soundService = nullptr;
        ResourceServiceInterface * resources = nullptr;
        Player * player = nullptr;
        PluginInterface * wavPlugin = nullptr;
        bool ready = false;
    };

    SoundStage & stage()
    {
        // Built on first use and kept to the end of the run, so the services are added only once.
        static SoundStage s_stage;
        return s_stage;
    }

    class SoundEmitterHeardTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A failed setup stops each test here.
            ASSERT_TRUE( stage().ready );

            // Clearing the journal leaves each test only its own events.
            TestScript::get().journal().clear();
        }

        void TearDown() override
        {
            // Each test ends with no current scene; update carries the removal out.
            stage().player->removeCurrentScene( nullptr );
            stage().player->update();
        }

        // Heard, for less than the 300 ms of the whole sound, once the rest has had its time.
        static void expectCutShort()
        {
            // 500 ms is more than the 300 ms tone, so a sound that went on would have been heard
            // whole.
            stage().run( 500 );

            std::vector<std::int16_t> samples = stage().capture();
            std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

            ASSERT_FALSE( bursts.empty() );
            // Under 250 ms counts as cut short, against the more than 250 ms of a whole play.
            EXPECT_LT( WaveCapture::heardMilliseconds( bursts ), 250.0 );
        }
    };

    TEST_F( SoundEmitterHeardTest, ASoundPlaysWholeAndItsEndReachesTheScript )
    {
        SoundEmitter * emitter = stage().playInScene();

        // Runs for up to 2 s, ending as soon as the emitter stops playing.
        stage().run( 2000, [emitter]() { return emitter->isPlay() == false; } );

        EXPECT_FALSE( emitter->isPlay() );
        // Play id 1 with True: the sound ended by itself.
        EXPECT_EQ( std::vector<std::string>( {"onSoundEnd(<SoundEmitter object>, 1, True)"} ), TestScript::get().journal() );

        stage().player->removeCurrentScene( nullptr );
        stage().player->update();

        std::vector<std::int16_t> samples = stage().capture();
        std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

        ASSERT_FALSE( bursts.empty() );
        EXPECT_GT( WaveCapture::heardMilliseconds( bursts ), 250.0 );
        // The first burst is checked to be the written 441 Hz tone, within 10 Hz.
        EXPECT_NEAR( WaveCapture::frequency( samples, bursts[0] ), 441.0, 10.0 );
    }

    TEST_F( SoundEmitterHeardTest, ADisabledEmitterIsHeardWholeAndToldItsEnd )
    {
        // The emitter disabled, or the whole scene.
        const bool wholeScene[] = {false, true};

        for( bool scene : wholeScene )
        {
            // Each pass makes a new scene and emitter; the second pass's switch destroys the first
            // pass's scene.
            SoundEmitter * emitter = stage().playInScene();

            // 60 ms in, well before the end.
            stage().run( 60 );

            if( scene == true )
            {
                stage().player->getCurrentScene()->disable();
            }
            else
            {
                emitter->disable();
            }

            // Disabling deactivates the emitter without stopping the sound, and sends no event.
            ASSERT_FALSE( emitter->isActivate() ) << scene;
            EXPECT_TRUE( emitter->isPlay() ) << scene;
            EXPECT_TRUE( TestScript::get().journal().empty() ) << scene;

            stage().run( 2000, [emitter]() { return emitter->isPlay() == false; } );

            EXPECT_FALSE( emitter->isPlay() ) << scene;
            // Even inactive, the emitter is told its end, with id 1 and True.
            EXPECT_EQ( std::vector<std::string>( {"onSoundEnd(<SoundEmitter object>, 1, True)"} ), TestScript::get().journal() ) << scene;

            std::vector<std::int16_t> samples = stage().capture();
            std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

            ASSERT_FALSE( bursts.empty() ) << scene;
            EXPECT_GT( WaveCapture::heardMilliseconds( bursts ), 250.0 ) << scene;

            // Cleared for the next pass, whose new emitter's play is again id 1.
            TestScript::get().journal().clear();
        }
    }

    TEST_F( SoundEmitterHeardTest, RemovingOrDestroyingItsSceneCutsItShortWithoutAnEvent )
    {
        // The removed scene is released, the one left by a switch that asks for it destroyed:
        // either way the emitter is released, which silences its source.
        const bool destroyed[] = {false, true};

        for( bool destroy : destroyed )
        {
            stage().playInScene();

            stage().run( 60 );

            if( destroy == true )
            {
                // Switching to a new Stage with true destroys the playing scene.
                stage().player->setCurrentScene( ResourcesEnvironment::cs( "Stage" ), true, false, nullptr );
            }
            else
            {
                stage().player->removeCurrentScene( nullptr );
            }

            // The removal or switch takes effect here.
            stage().player->update();

            // Cut short, the emitter reports no end.
            EXPECT_TRUE( TestScript::get().journal().empty() ) << destroy;

            expectCutShort();
        }
    }

    TEST_F( SoundEmitterHeardTest, ASceneKeptByASwitchSoundsOnToTheEnd )
    {
        SoundEmitter * emitter = stage().playInScene();
        // Held so that the test can destroy it at the end.
        Node * kept = stage().player->getCurrentScene();

        stage().run( 60 );

        // A switch that keeps the old scene leaves it as it was: the emitter stays active, and
        // its sound, no longer updated by the scene, plays on to its end, which it is told.
        stage().player->setCurrentScene( ResourcesEnvironment::cs( "Stage" ), false, false, nullptr );
        // update carries out the switch to the new Stage.
        stage().player->update();

        // The new Stage is current, while the kept one lives on outside it.
        ASSERT_NE( kept, stage().player->getCurrentScene() );
        EXPECT_TRUE( emitter->isActivate() );
        EXPECT_TRUE( emitter->isPlay() );
        EXPECT_TRUE( TestScript::get().journal().empty() );

        stage().run( 2000, [emitter]() { return emitter->isPlay() == false; } );

        EXPECT_FALSE( emitter->isPlay() );
        EXPECT_EQ( std::vector<std::string>( {"onSoundEnd(<SoundEmitter object>, 1, True)"} ), TestScript::get().journal() );

        std::vector<std::int16_t> samples = stage().capture();
        std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

        ASSERT_FALSE( bursts.empty() );
        EXPECT_GT( WaveCapture::heardMilliseconds( bursts ), 250.0 );

        // Whoever keeps a scene ends it.
        kept->destroy();
    }
}
