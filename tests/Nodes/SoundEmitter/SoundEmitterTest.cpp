/*
 * Tests the SoundEmitter node against a test sound service that records each call it receives. The
 * fixture builds sound resources and emitters, and gives every emitter script handlers for its end
 * and pause events. Each test then compares two things with expected line lists: what the service
 * recorded, drained by take(), and what the script saw, drained by journal(). An emitter is
 * compiled only once it sits under the active root. Emitters made without a parent are kept in
 * loose, so TearDown can destroy them before the base fixture tears down.
 */
#include "Support/Nodes/NodesFixture.h"
#include "Support/Nodes/TestSoundService.h"

#include "Nodes/SoundEmitter/SoundEmitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // One expected line per recorded call or script event; lists are compared whole, so order
        // and count both matter.
        typedef std::vector<std::string> Lines;

        class SoundEmitterTest
            : public NodesFixture
        {
        protected:
            void SetUp() override
            {
                // Runs first, because the helpers below use the env, script and root that the base
                // fixture provides.
                NodesFixture::SetUp();

                // The service is a shared instance, so it is reset here to clear whatever an
                // earlier test left in it.
                sound = TestSoundService::get();
                sound->reset();
            }

            void TearDown() override
            {
                // Only parentless emitters are listed here; anything placed under root is left to
                // NodesFixture::TearDown.
                for( Node * node : loose )
                {
                    node->destroy();
                }

                NodesFixture::TearDown();
            }

            // The volume given here is the one the compiled source receives, which is why the
            // expectations show "setVolume 1 0.5" by default.
            TestResourceSound * resource( const char * _name, float _volume = 0.5f, bool _streamable = false )
            {
                TestResourceSound * resource = NodesResources::make<TestResourceSound>( "TestResourceSound", _name );
                resource->setSound( _name, _volume, _streamable );

                return resource;
            }

            // An emitter of the resource, under the active root unless told otherwise, hearing
            // its two events.
            SoundEmitter * emitter( ResourceSound * _resource, bool _active = true )
            {
                // With _active false the node has no parent and stays uncompiled, so it can be
                // configured before it is compiled.
                if( _active == true )
                {
                    return this->emitterIn( root, _resource );
                }

                SoundEmitter * node = this->emitterIn( nullptr, _resource );
                // A test that later puts this node under root must clear loose, as the first test
                // does, or TearDown would destroy it a second time.
                loose.push_back( node );

                return node;
            }

            // The same under a parent of the test's, or under none.
            SoundEmitter * emitterIn( Node * _parent, ResourceSound * _resource )
            {
                SoundEmitter * node = env->create<SoundEmitter>( "SoundEmitter", "Emitter" );
                node->setResourceSound( _resource );

                // Maps both event names to journal handlers, so each event appears in journal() as
                // a call line.
                ScriptObject * kwds = script->dict();
                script->setItem( kwds, "onSoundEnd", script->handler( "onSoundEnd" ) );
                script->setItem( kwds, "onSoundPause", script->handler( "onSoundPause" ) );
                node->setEventListener( kwds );
                // The fixture's own reference to the dict is dropped once it has been handed to
                // the listener.
                script->decref( kwds );

                if( _parent != nullptr )
                {
                    // Joining a parent under the active root is what compiles the emitter; with a
                    // null parent it stays uncompiled.
                    _parent->addChildren( node );
                }

                return node;
            }

            // A plain node under the active root, for an emitter's layer or scene.
            Node * branch( const char * _name )
            {
                Node * node = env->create<Node>( "Node", _name );
                root->addChildren( node );

                return node;
            }

            // The recording service shared by all helpers and tests.
            TestSoundService * sound = nullptr;
            std::vector<Node *> loose;
        };

        TEST_F( SoundEmitterTest, ACompiledEmitterOwnsOneSourceAtTheDefaultVolume )
        {
            // Streamable true shows up as "stream 1" in the createSoundSource line.
            TestResourceSound * click = resource( "click.wav", 0.5f, true );
            SoundEmitter * node = emitter( click, false );

            // A volume set before the compile gives way to the resource's own.
            node->setVolume( 0.9f );
            // Not compiled yet, so the volume change reaches no source and nothing is recorded.
            EXPECT_TRUE( sound->take().empty() );

            node->setLoop( true );
            root->addChildren( node );
            // The root now owns the node, so it is taken out of the TearDown list.
            loose.clear();

            ASSERT_TRUE( node->isCompile() );
            std::uint32_t id = node->getSourceId();
            ASSERT_NE( 0u, id );
            // Compile order is buffer, source, loop, volume; the 0.9 set earlier is replaced by
            // the resource's 0.5.
            EXPECT_EQ( Lines( {"createSoundBuffer click.wav", "createSoundSource 1 head 0 type 0 stream 1", "setLoop 1 1", "setVolume 1 0.5"} ), sound->take() );
            EXPECT_EQ( 0.5f, node->getVolume() );
            // The compiled emitter holds the one reference.
            EXPECT_EQ( 1u, click->countReference() );

            // Within 0.00001 nothing is sent; anything else at once.
            node->setVolume( 0.500001f );
            // 0.500001 differs from the stored 0.5 by about 0.000001, which is inside the
            // tolerance.
            EXPECT_TRUE( sound->take().empty() );
            node->setVolume( 0.25f );
            EXPECT_EQ( Lines( {"setVolume 1 0.25"} ), sound->take() );

            // A refusal is told, the volume kept.
            sound->refuseVolume = true;
            node->setVolume( 0.75f );
            EXPECT_TRUE( env->logger().contains( "SoundEmitter::setVolume invalid click.wav:1 0.750000" ) );
            EXPECT_EQ( 0.75f, node->getVolume() );
            sound->refuseVolume = false;

            // Recompiled, the new source gets the default volume again, also when the stored
            // volume is that already. The resource let go of its buffers with its last reference.
            node->setVolume( 0.5f );
            // Drains the calls made by the 0.5 setting, so only the recompile's calls are checked
            // next.
            sound->take();
            node->recompile();
            // The old source is released before the new buffer and source are made; the source
            // number rises to 2.
            EXPECT_EQ( Lines( {"releaseSoundSource 1", "createSoundBuffer click.wav", "createSoundSource 2 head 0 type 0 stream 1", "setLoop 2 1", "setVolume 2 0.5"} ), sound->take() );

            // Released, the source goes and the resource is given back.
            node->release();
            EXPECT_EQ( 0u, node->getSourceId() );
            EXPECT_EQ( 0u, click->countReference() );
            // Source 2 no longer exists in the service.
            EXPECT_EQ( nullptr, sound->source( 2 ) );
        }

        TEST_F( SoundEmitterTest, PlayStopAndTheEndOfTheSoundReachTheScript )
        {
            SoundEmitter * node = emitter( resource( "bell.wav" ) );
            std::uint32_t id = node->getSourceId();
            // Drops the compile calls so later checks start empty.
            sound->take();

            // play returns a play id that counts from 1 for this node.
            EXPECT_EQ( 1u, node->play( 0.f ) );
            EXPECT_TRUE( sound->source( id )->playing );

            // Playing already: refused, and the sound goes on.
            EXPECT_EQ( 0u, node->play( 0.f ) );
            EXPECT_TRUE( sound->source( id )->playing );

            EXPECT_TRUE( node->stop() );
            // stop sends onSoundEnd with the play id and False.
            EXPECT_EQ( Lines( {"onSoundEnd(<SoundEmitter object>, 1, False)"} ), journal() );
            EXPECT_FALSE( sound->source( id )->playing );

            // Run out: the end is heard once, with true.
            EXPECT_EQ( 2u, node->play( 0.f ) );
            sound->runOut( id );
            EXPECT_EQ( Lines( {"onSoundEnd(<SoundEmitter object>, 2, True)"} ), journal() );
            EXPECT_FALSE( node->isPlay() );

            // Looping, it never runs out.
            node->setLoop( true );
            EXPECT_EQ( 3u, node->play( 0.f ) );
            sound->runOut( id );
            EXPECT_TRUE( node->isPlay() );
            // A looping sound sends no end event when it runs out.
            EXPECT_TRUE( journal().empty() );

            // A pause is heard as such.
            sound->pause( id );
            EXPECT_EQ( Lines( {"onSoundPause(<SoundEmitter object>)"} ), journal() );

            // Seeking stops at the sound's length.
            sound->take();
            node->setTiming( 400.f );
            node->setTiming( 5000.f );
            // The first seek passes through unchanged; 5000 is cut to 1000, the length of this
            // sound.
            EXPECT_EQ( Lines( {"setPosMs 1 400", "setPosMs 1 1000"} ), sound->take() );

            // A refused play is told and returns 0.
            node->stop();
            // Each journal() call returns only the events not yet taken, so this one discards the
            // stop's onSoundEnd.
            journal();
            sound->refusePlay = true;
            EXPECT_EQ( 0u, node->play( 0.f ) );
            EXPECT_TRUE( env->logger().contains( "SoundEmitter::_play Emitter invalid play [1] resource bell.wav" ) );
        }

        TEST_F( SoundEmitterTest, ADeactivatedEmitterPlaysOnAndIsToldTheEndOfItsSound )
        {
            // Deactivated by itself, or with the layer it is in.
            const bool byLayer[] = {false, true};
            // One resource is shared by both rounds; each round builds a fresh layer and emitter.
            TestResourceSound * bell = resource( "bell.wav" );

            for( bool layerGoes : byLayer )
            {
                Node * layer = branch( "Layer" );
                SoundEmitter * node = emitterIn( layer, bell );
                std::uint32_t id = node->getSourceId();

                // A fresh node, so its first play id is 1 in both rounds.
                EXPECT_EQ( 1u, node->play( 0.f ) ) << layerGoes;

                if( layerGoes == true )
                {
                    layer->disable();
                }
                else
                {
                    node->disable();
                }

                // The checks that follow depend on the node really being inactive, so this stops
                // the round if it is not.
                ASSERT_FALSE( node->isActivate() ) << layerGoes;
                EXPECT_TRUE( node->isPlay() ) << layerGoes;
                EXPECT_TRUE( sound->source( id )->playing ) << layerGoes;
                // Deactivating the emitter neither stops the sound nor sends an event.
                EXPECT_TRUE( journal().empty() ) << layerGoes;

                // Still playing: a play is refused and the sound goes on.
                EXPECT_EQ( 0u, node->play( 0.f ) ) << layerGoes;
                EXPECT_TRUE( sound->source( id )->playing ) << layerGoes;

                // The end of the sound still reaches the inactive emitter, as onSoundEnd with
                // True.
                sound->runOut( id );
                EXPECT_EQ( Lines( {"onSoundEnd(<SoundEmitter object>, 1, True)"} ), journal() ) << layerGoes;
                EXPECT_FALSE( node->isPlay() ) << layerGoes;

                // Inactive, nothing starts.
                EXPECT_EQ( 0u, node->play( 0.f ) ) << layerGoes;
                EXPECT_FALSE( sound->source( id )->playing ) << layerGoes;

                // Destroys the emitter along with its layer; the reset keeps this round's calls
                // out of the next round.
                layer->destroy();
                sound->reset();
            }
        }

        TEST_F( SoundEmitterTest, ReleasingAPlayingEmitterSilencesItWithoutAnEvent )
        {
            enum class Release
            {
                Destroy,
                Recompile,
                ParentRelease
            };

            const Release cases[] = {Release::Destroy, Release::Recompile, Release::ParentRelease};
            TestResourceSound * bell = resource( "bell.wav" );

            for( Release release : cases )
            {
                // The case number is printed with failures to tell the rounds apart.
                const int c = static_cast<int>(release);

                Node * scene = branch( "Scene" );
                SoundEmitter * node = emitterIn( scene, bell );
                std::uint32_t id = node->getSourceId();

                ASSERT_EQ( 1u, node->play( 0.f ) ) << c;

                switch( release )
                {
                case Release::Destroy:
                    // The node is removed first, so the scene->destroy later in the round does not
                    // reach it again.
                    scene->removeChildren( node );
                    node->destroy();
                    EXPECT_EQ( 0u, bell->countReference() ) << c;
                    break;
                case Release::Recompile:
                    // Recompiling replaces the source but keeps the play running as far as the
                    // node is concerned.
                    node->recompile();
                    EXPECT_NE( id, node->getSourceId() ) << c;
                    EXPECT_TRUE( node->isPlay() ) << c;
                    break;
                case Release::ParentRelease:
                    // Releasing the parent releases the emitter under it, dropping both its source
                    // and its resource reference.
                    scene->release();
                    EXPECT_EQ( 0u, node->getSourceId() ) << c;
                    EXPECT_EQ( 0u, bell->countReference() ) << c;
                    break;
                }

                // In all three cases the source that was playing is gone from the service.
                EXPECT_EQ( nullptr, sound->source( id ) ) << c;
                EXPECT_TRUE( journal().empty() ) << c;

                scene->destroy();
                // Destroying the scene, with the emitter still in it or not, also sends no end
                // event.
                EXPECT_TRUE( journal().empty() ) << c;
                sound->reset();
            }
        }

        TEST_F( SoundEmitterTest, ANewResourceOnAPlayingEmitterStartsStoppedAndThePlayLastsUntilStop )
        {
            TestResourceSound * first = resource( "first.wav" );
            TestResourceSound * second = resource( "second.wav" );

            SoundEmitter * node = emitter( first );
            std::uint32_t id = node->getSourceId();

            ASSERT_EQ( 1u, node->play( 0.f ) );
            // Changing the resource releases the old source and the first resource's reference at
            // once.
            node->setResourceSound( second );
            EXPECT_EQ( nullptr, sound->source( id ) );
            EXPECT_EQ( 0u, first->countReference() );
            EXPECT_EQ( 1u, second->countReference() );
            EXPECT_TRUE( journal().empty() );

            // The new source starts stopped; the play it replaced is still the node's.
            std::uint32_t newId = node->getSourceId();
            ASSERT_NE( 0u, newId );
            EXPECT_FALSE( sound->source( newId )->playing );
            EXPECT_TRUE( node->isPlay() );
            // Refused, because the node still counts the replaced play as running.
            EXPECT_EQ( 0u, node->play( 0.f ) );
            EXPECT_FALSE( sound->source( newId )->playing );

            EXPECT_TRUE( node->stop() );
            // stop ends play 1 with False even though the new source never played.
            EXPECT_EQ( Lines( {"onSoundEnd(<SoundEmitter object>, 1, False)"} ), journal() );

            // With the old play ended, play 2 starts the new source.
            EXPECT_EQ( 2u, node->play( 0.f ) );
            EXPECT_TRUE( sound->source( newId )->playing );
        }

        TEST_F( SoundEmitterTest, AFailedCompileHoldsNothing )
        {
            // No resource at all: the compile fails and logs an error.
            SoundEmitter * none = emitter( nullptr );
            EXPECT_FALSE( none->isCompile() );
            EXPECT_TRUE( env->logger().contains( "SoundEmitter::_compile: 'Emitter' resource is null" ) );

            TestResourceSound * noBuffer = resource( "nobuffer.wav" );
            // The service refuses to make a buffer, so the compile fails before a source is made.
            sound->refuseBuffer = true;
            SoundEmitter * first = emitter( noBuffer );
            EXPECT_FALSE( first->isCompile() );
            EXPECT_TRUE( env->logger().contains( "SoundEmitter::_compile: 'Emitter' sound buffer not create" ) );
            // The failed compile keeps no reference to the resource.
            EXPECT_EQ( 0u, noBuffer->countReference() );
            sound->refuseBuffer = false;

            TestResourceSound * noSource = resource( "nosource.wav" );
            sound->refuseSource = true;
            SoundEmitter * second = emitter( noSource );
            EXPECT_FALSE( second->isCompile() );
            EXPECT_TRUE( env->logger().contains( "SoundEmitter::_compile: sound emitter 'Emitter' not compiled" ) );
            EXPECT_EQ( 0u, noSource->countReference() );
            // With no source, the id stays 0 and play returns 0.
            EXPECT_EQ( 0u, second->getSourceId() );
            EXPECT_EQ( 0u, second->play( 0.f ) );
            sound->refuseSource = false;

            // Nothing was kept: the next compile starts from the resource.
            sound->take();
            // enable compiles again from the start, now that the service no longer refuses.
            second->enable();
            EXPECT_TRUE( second->isCompile() );
            // The failed attempt used up no source number, so this source is 1; the default
            // non-streamable resource gives "stream 0".
            EXPECT_EQ( Lines( {"createSoundBuffer nosource.wav", "createSoundSource 1 head 0 type 0 stream 0", "setLoop 1 0", "setVolume 1 0.5"} ), sound->take() );
        }
    }
}
