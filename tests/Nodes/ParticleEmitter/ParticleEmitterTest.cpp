// Particle emitter nodes: compiling their emitter, playing it with its script events, building
// their quads each update and drawing them through the real render service.

#include "Support/Nodes/ParticleNodeWorld.h"

#include "Support/TestApplication.h"
#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"

#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Foundation/ColourValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Each test takes the shared particle world, makes its nodes through make or playing (or
    // pushes them into m_nodes itself) and leaves them for TearDown. TearDown destroys them and
    // then checks that the Fire container is held by nobody, so every compile in every test must
    // have given its reference back.
    class ParticleEmitterTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The world is one object for the whole run, so what a test changes in the script, the
            // application or the logger is put back here rather than by building a new world.
            world = &ParticleNodeWorld::get();

            TestScript::get().reset();
            // Turned back on for each test, since one test switches particles off and would
            // otherwise leave later tests with nothing advancing.
            TestApplication::get().particlesEnabled = true;
            // Cleared so that logged and the logger counts see only this test's messages.
            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            for( Node * node : m_nodes )
            {
                // Destroying the nodes releases any compiled emitter, which the reference check
                // below depends on happening first.
                node->destroy();
            }

            m_nodes.clear();

            // Checked after every test, whatever container it used: zero means each node that
            // compiled against Fire released it when destroyed.
            EXPECT_EQ( this->fire()->countReference(), 0u );

            // Reset after the nodes are destroyed, so nothing from this test is left in the script
            // for the next.
            TestScript::get().reset();
        }

        ResourceEmitterContainer * fire() const
        {
            // Looked up by name on each call; this is the container whose reference count the
            // tests watch.
            return world->resource<ResourceEmitterContainer>( "Fire" );
        }

        // A node of the container's emitter, not compiled yet.
        ParticleEmitter * make( const char * _name, const char * _emitter, const char * _container = "Fire" )
        {
            ParticleEmitter * node = world->makeEmitter( _name );
            // Recorded at once, so TearDown destroys the node whatever happens later in the test.
            m_nodes.push_back( node );

            // The container and emitter name are only stored here; activation, compile or a query
            // is what compiles the node.
            node->setResourceEmitterContainer( world->resource<ResourceEmitterContainer>( _container ) );
            node->setEmitter( world->cs( _emitter ) );

            return node;
        }

        // Compiled, active and playing, advanced by _time.
        ParticleEmitter * playing( const char * _name, const char * _emitter, float _time, const char * _container = "Fire" )
        {
            ParticleEmitter * node = this->make( _name, _emitter, _container );

            // No compile call: activating alone is enough for play to hand back a nonzero id,
            // which the tests built on this helper rely on.
            EXPECT_TRUE( node->activate() );
            EXPECT_NE( node->play( 0.f ), 0u );

            // The first argument is the current time and the second the step, so this advances the
            // new play by _time milliseconds from zero.
            node->update( 0.f, _time );

            return node;
        }

        // Particles of the last built frame: each is one quad of four vertices, so a batch with
        // count 40 holds 10 particles. getVertexCapacity is likewise four times the particle
        // count.
        static std::uint32_t particles( const ParticleEmitterBase * _node )
        {
            std::uint32_t count = 0;

            for( const ParticleEmitterBase::Batch & batch : _node->getBatches() )
            {
                count += batch.count / 4;
            }

            return count;
        }

        static bool logged( const std::string & _text )
        {
            // Asks the shared logger, which SetUp clears; a test that clears it midway checks only
            // what follows.
            return TestServices::get().logger().contains( _text );
        }

    protected:
        // Not owned: it points at the process-wide world.
        ParticleNodeWorld * world = nullptr;
        // Nodes that TearDown destroys; tests that build nodes themselves add them here.
        std::vector<Node *> m_nodes;
    };

    TEST_F( ParticleEmitterTest, BothNodeTypesAreMadeByName )
    {
        Node * first = world->makeEmitter( "First" );
        Node * second = world->makeEmitter2( "Second" );
        // Handed to m_nodes so that TearDown destroys both.
        m_nodes = {first, second};

        EXPECT_STREQ( first->getType().c_str(), "ParticleEmitter" );
        EXPECT_STREQ( second->getType().c_str(), "ParticleEmitter2" );
        EXPECT_NE( dynamic_cast<ParticleEmitter *>(first), nullptr );
        EXPECT_NE( dynamic_cast<ParticleEmitter2 *>(second), nullptr );

        // A second registration finds them taken.
        EXPECT_FALSE( registerApplicationNodePrototypes( world->provider ) );
        // The world registered these prototypes already, which is what makes this second call fail
        // and log.
        EXPECT_TRUE( logged( "PrototypeManager::addPrototype add Node:ParticleEmitter alredy exist and use!" ) );
    }

    TEST_F( ParticleEmitterTest, AFailedCompileSaysWhyAndHoldsNothing )
    {
        // One failing setup per row: the container name (null leaves it unset), the emitter name,
        // the hit image name, and the log line expected, or null when the failure must log
        // nothing.
        struct Case
        {
            const char * container;
            const char * emitter;
            const char * image;
            const char * message;
        };

        // Rows in order: no emitter name, no container, a container that does not compile, an
        // emitter missing from Fire, a hit image that does not exist, and the container's own name
        // given as the image.
        const Case cases[] = {
            {"Fire", "", "", nullptr},
            {nullptr, "Spark", "", "ParticleEmitter::_compile 'Node' resource is null"},
            {"Broken", "Spark", "", "ParticleEmitter::_compile 'Node' resource 'Broken' not compile"},
            {"Fire", "Nope", "", "ParticleEmitter 'Node' can't create emitter source 'Fire' - 'Nope'"},
            {"Fire", "Spark", "Nothing", "ParticleEmitter 'Node' can't compile emitter hit Nothing"},
            {"Fire", "Spark", "Fire", "ParticleEmitter 'Node' can't compile emitter hit Fire"},
        };

        for( const Case & c : cases )
        {
            // Labels a failure with its row; the silent row has no message to use.
            SCOPED_TRACE( c.message != nullptr ? c.message : "no name" );

            TestServices::get().logger().clear();

            // Every row names its node Node, which is why each expected message carries 'Node'.
            ParticleEmitter * node = world->makeEmitter( "Node" );
            m_nodes.push_back( node );

            // A null container row leaves the resource unset, so the compile finds it null.
            if( c.container != nullptr )
            {
                node->setResourceEmitterContainer( world->resource<ResourceEmitterContainer>( c.container ) );
            }

            node->setEmitter( world->cs( c.emitter ) );
            node->setEmitterImage( world->cs( c.image ) );

            // Whatever step fails, the node ends with no emitter and Fire with no references,
            // including the rows where Fire was set and reachable.
            EXPECT_FALSE( node->compile() );
            EXPECT_EQ( node->getEmitter(), nullptr );
            EXPECT_EQ( this->fire()->countReference(), 0u );

            if( c.message != nullptr )
            {
                EXPECT_TRUE( logged( c.message ) );
            }
            else
            {
                // The row with no emitter name must fail without logging anything.
                EXPECT_TRUE( TestServices::get().logger().entries().empty() );
            }

            // Uncompiled, the emitter's queries answer zero with a reason.
            TestServices::get().logger().clear();
            // Each query tries to compile, fails, logs why under its own name and answers zero.
            EXPECT_EQ( node->getDuration(), 0.f );
            EXPECT_EQ( node->getLeftBorder(), 0.f );
            EXPECT_EQ( node->getRightBorder(), 0.f );
            EXPECT_EQ( node->getEmitterPosition().x, 0.f );
            EXPECT_EQ( node->getEmitterBoundingBox().maximum.x, 0.f );
            // The setter also tries to compile first and logs its own line.
            node->setLeftBorder( 10.f );
            EXPECT_TRUE( logged( "ParticleEmitter::getDuration 'Node' can't compile" ) );
            EXPECT_TRUE( logged( "ParticleEmitter::getLeftBorder 'Node' can't compile" ) );
            EXPECT_TRUE( logged( "ParticleEmitter::getRightBorder 'Node' can't compile" ) );
            EXPECT_TRUE( logged( "ParticleEmitter::getEmitterPosition 'Node' can't compile" ) );
            EXPECT_TRUE( logged( "ParticleEmitter::getEmitterBoundingBox 'Node' can't compile" ) );
            EXPECT_TRUE( logged( "ParticleEmitter::setLeftBorder 'Node' can't compile" ) );
        }

        // A polygon that cannot be cut into triangles fails the compile too.
        ParticleEmitter * node = this->make( "Shaped", "Spark" );
        Polygon line;
        line.outer() = {mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 0.f )};
        // The change itself is accepted; the failure shows only at compile, whose log names the
        // node.
        EXPECT_TRUE( node->changeEmitterPolygon( line ) );
        EXPECT_FALSE( node->compile() );
        EXPECT_TRUE( logged( "ParticleEmitter::changeEmitterPolygon 'Shaped'" ) );
        // The container was set, yet the failed compile leaves its count at zero.
        EXPECT_EQ( this->fire()->countReference(), 0u );
    }

    TEST_F( ParticleEmitterTest, ACompiledNodeHoldsOneReferenceAndANewEmitterNameCompilesItAgain )
    {
        ParticleEmitter * node = this->make( "Node", "Spark" );

        // Compiling takes one reference on Fire and builds the Spark emitter, whose duration is
        // 1000.
        ASSERT_TRUE( node->compile() );
        EXPECT_EQ( this->fire()->countReference(), 1u );
        const ParticleEmitterInterfacePtr first = node->getEmitter();
        ASSERT_NE( first, nullptr );
        EXPECT_FLOAT_EQ( node->getDuration(), 1000.f );

        // Renaming the emitter on a compiled node recompiles it at once: a new emitter object,
        // Smoke's duration of 300, and still one reference, so the old one was released.
        node->setEmitter( world->cs( "Smoke" ) );
        EXPECT_TRUE( node->isCompile() );
        EXPECT_NE( node->getEmitter(), first );
        EXPECT_FLOAT_EQ( node->getDuration(), 300.f );
        EXPECT_EQ( this->fire()->countReference(), 1u );

        // The same resource again changes nothing; none at all uncompiles the node.
        node->setResourceEmitterContainer( this->fire() );
        EXPECT_EQ( this->fire()->countReference(), 1u );
        // Clearing the resource uncompiles the node and releases Fire; the attempt to compile
        // again then finds no resource and logs it.
        node->setResourceEmitterContainer( nullptr );
        EXPECT_FALSE( node->isCompile() );
        EXPECT_EQ( this->fire()->countReference(), 0u );
        EXPECT_TRUE( logged( "ParticleEmitter::_compile 'Node' resource is null" ) );

        node->setResourceEmitterContainer( this->fire() );
        ASSERT_TRUE( node->compile() );
        // release frees the emitter and the vertex array and gives back the reference.
        node->release();
        EXPECT_EQ( node->getEmitter(), nullptr );
        EXPECT_EQ( node->getVertexCapacity(), 0u );
        EXPECT_EQ( this->fire()->countReference(), 0u );
    }

    TEST_F( ParticleEmitterTest, PlaysRestartsStopsAndEndsWithTheirEvents )
    {
        TestScript & script = TestScript::get();

        ParticleEmitter * node = this->make( "Node", "Smoke" );

        // Both handlers go in one dictionary. The script journal records each call as text with
        // the node, the play id and whether the play ran to its end.
        ScriptObject * kwds = script.dict();
        script.setItem( kwds, "onParticleEmitterEnd", script.handler( "onParticleEmitterEnd" ) );
        script.setItem( kwds, "onParticleEmitterRestart", script.handler( "onParticleEmitterRestart" ) );
        node->setEventListener( kwds );
        // The local dictionary is dropped once it has been handed to the node.
        script.decref( kwds );

        // Not active: no play, no id.
        ASSERT_TRUE( node->compile() );
        // Compiled but not active: play refuses and returns 0. No id is used up, since the first
        // active play still gets 1.
        EXPECT_EQ( node->play( 0.f ), 0u );

        ASSERT_TRUE( node->activate() );
        // Ids count up from 1 with each accepted play.
        EXPECT_EQ( node->play( 0.f ), 1u );
        node->update( 0.f, 50.f );
        EXPECT_GT( ParticleEmitterTest::particles( node ), 0u );

        // Playing again restarts, with its event first.
        EXPECT_EQ( node->play( 50.f ), 2u );
        // Stopping play 2 ends it with False, which is the second journal entry.
        EXPECT_TRUE( node->stop() );

        // Played out by itself: ended with true.
        EXPECT_EQ( node->play( 100.f ), 3u );
        // Smoke lasts 300, so steps of 50 from 100 end it within a few updates. The time bound
        // keeps the loop finite if it never ends.
        for( float current = 100.f; current < 1000.f && node->isPlay() == true; current += 50.f )
        {
            node->update( current, 50.f );
        }
        EXPECT_FALSE( node->isPlay() );

        // The restart is reported with the id of the play it replaced, 1. Play 2 ends by stop with
        // False, and play 3 ends by itself with True.
        EXPECT_EQ( script.journal(), (std::vector<std::string>{
            "onParticleEmitterRestart(<ParticleEmitter object>, 1, False)",
            "onParticleEmitterEnd(<ParticleEmitter object>, 2, False)",
            "onParticleEmitterEnd(<ParticleEmitter object>, 3, True)"}) );

        // Deactivating a playing node stops it, with its event.
        script.journal().clear();
        // Ids keep counting after an end.
        EXPECT_EQ( node->play( 1000.f ), 4u );
        node->deactivate();
        EXPECT_FALSE( node->isPlay() );
        EXPECT_EQ( script.journal(), (std::vector<std::string>{"onParticleEmitterEnd(<ParticleEmitter object>, 4, False)"}) );

        // Inactive, the play controls do nothing.
        node->playFromPosition( 100.f );
        node->pause();
        node->restart();

        // Removed before TearDown destroys the node.
        node->removeEventListener();
    }

    TEST_F( ParticleEmitterTest, ParticlesAreDrawnWhereTheyAreInTheNodesColour )
    {
        ParticleEmitter * node = this->make( "Node", "Spark" );
        // Spark quads reach 4 units each way from where they are born, so at (40, 30) the box
        // starts at 36 in x and ends at 34 in y.
        node->setLocalPosition( mt::vec3f( 40.f, 30.f, 0.f ) );
        ASSERT_TRUE( node->activate() );
        ASSERT_NE( node->play( 0.f ), 0u );
        node->update( 0.f, 100.f );

        ASSERT_EQ( node->getBatches().size(), 1u );
        // One spark every 10 ms over 100 ms gives 10 particles, all in one batch.
        EXPECT_EQ( ParticleEmitterTest::particles( node ), 10u );
        EXPECT_FLOAT_EQ( node->getBatches()[0].boundingBox.minimum.x, 36.f );
        EXPECT_FLOAT_EQ( node->getBatches()[0].boundingBox.maximum.y, 34.f );

        world->draw( node );
        // (37, 27) lies inside the quads, (45, 30) just past their edge and (100, 80) far off.
        EXPECT_TRUE( ParticleNodeWorld::near( 0xFFFFFF, world->pixel( 40, 30 ) ) );
        EXPECT_TRUE( ParticleNodeWorld::near( 0xFFFFFF, world->pixel( 37, 27 ) ) );
        EXPECT_TRUE( ParticleNodeWorld::near( 0x000000, world->pixel( 45, 30 ) ) );
        EXPECT_TRUE( ParticleNodeWorld::near( 0x000000, world->pixel( 100, 80 ) ) );

        // White particles take the node's colour.
        node->setLocalColor( ColourValue( 1.f, 0.f, 1.f, 0.f ) );
        // Updated before drawing, so the quads are rebuilt with the new colour.
        node->update( 100.f, 10.f );
        world->draw( node );
        EXPECT_TRUE( ParticleNodeWorld::near( 0x00FF00, world->pixel( 40, 30 ) ) );

        // The node's world matrix places and scales every quad.
        node->setLocalColor( ColourValue( 1.f, 1.f, 1.f, 1.f ) );
        // Scale 2 doubles the quads' reach to 8 units, and 40 - 8 gives the 32 below.
        node->setScale( mt::vec3f( 2.f, 2.f, 1.f ) );
        node->update( 110.f, 10.f );
        EXPECT_FLOAT_EQ( node->getBatches()[0].boundingBox.minimum.x, 32.f );
        world->draw( node );
        // (33, 27) is outside the unscaled quads but inside the doubled ones.
        EXPECT_TRUE( ParticleNodeWorld::near( 0xFFFFFF, world->pixel( 33, 27 ) ) );
    }

    TEST_F( ParticleEmitterTest, AdditiveRunsAddAndRunsOfMissingAtlasesAreLeftOut )
    {
        // playing has advanced 100 ms; the move is taken up by the next update.
        ParticleEmitter * ember = this->playing( "Ember", "Ember", 100.f );
        ember->setLocalPosition( mt::vec3f( 20.f, 20.f, 0.f ) );
        ember->update( 100.f, 10.f );

        // Two runs in the file; the one of atlas 5 has no texture in the resource.
        ASSERT_EQ( ember->getBatches().size(), 1u );

        // Stacked additively the grey-red particles saturate the red and leave the rest.
        world->draw( ember, 0x404040 );
        // Over a 0x404040 background only red rises, to saturation. Green and blue keep the
        // background's 0x40, and (60, 60), away from the particles, is left as it was.
        EXPECT_TRUE( ParticleNodeWorld::near( 0xFF4040, world->pixel( 20, 20 ) ) );
        EXPECT_TRUE( ParticleNodeWorld::near( 0x404040, world->pixel( 60, 60 ) ) );

        // A blended run covers what lies below.
        ParticleEmitter * spark = this->playing( "Spark", "Spark", 100.f );
        // With this node colour the blended quads land as 0x800000, replacing the grey beneath.
        spark->setLocalColor( ColourValue( 1.f, 0.5f, 0.f, 0.f ) );
        spark->update( 100.f, 10.f );
        world->draw( spark, 0x404040 );
        EXPECT_TRUE( ParticleNodeWorld::near( 0x800000, world->pixel( 0, 0 ) ) );
    }

    TEST_F( ParticleEmitterTest, AFrameOfAsManyParticlesAsTheArraysHoldOrMoreDrawsNothing )
    {
        // 100 particles a step of 10 ms.
        ParticleEmitter * node = this->playing( "Crowd", "Crowd", 190.f );

        // 19 steps of 100 give 1900 particles, and the vertex array was sized at four per
        // particle: 7600.
        EXPECT_EQ( ParticleEmitterTest::particles( node ), 1900u );
        EXPECT_EQ( node->getVertexCapacity(), 4 * 1900u );

        // As many as the arrays hold: the last run would fill them exactly, and nothing is drawn.
        node->update( 190.f, 10.f );
        // Nothing is built, but the effect itself keeps playing.
        EXPECT_TRUE( node->getBatches().empty() );
        EXPECT_TRUE( node->isPlay() );

        // Still nothing one step later.
        node->update( 200.f, 10.f );
        EXPECT_TRUE( node->getBatches().empty() );

        // The vertex array only grows.
        EXPECT_EQ( node->getVertexCapacity(), 4 * 1900u );
    }

    TEST_F( ParticleEmitterTest, AskingForTheEmitterBoxStartsTheEffectOverAndItPlaysOn )
    {
        // One spark a 10 ms.
        ParticleEmitter * node = this->playing( "Node", "Spark", 100.f );
        // Ten steps of one spark each.
        ASSERT_EQ( ParticleEmitterTest::particles( node ), 10u );

        // Answering this query starts the effect over, as the counts below show, without stopping
        // the play.
        const mt::box2f box = node->getEmitterBoundingBox();
        EXPECT_GT( box.maximum.x, box.minimum.x );
        EXPECT_TRUE( node->isPlay() );

        node->update( 100.f, 10.f );
        // Only the one spark of the first step since the restart; nine more steps bring the count
        // back to 10.
        EXPECT_EQ( ParticleEmitterTest::particles( node ), 1u );
        node->update( 110.f, 90.f );
        EXPECT_EQ( ParticleEmitterTest::particles( node ), 10u );
    }

    TEST_F( ParticleEmitterTest, MoreThanEightAtlasesBuildNoMaterialsOncePerCompile )
    {
        // The Many container holds more atlases than the eight textures a material can take.
        ParticleEmitter * node = this->playing( "Sparkle", "Spark", 100.f, "Many" );

        // Without materials no batch is built.
        EXPECT_TRUE( node->getBatches().empty() );
        EXPECT_EQ( TestServices::get().logger().count( "ParticleEmitter::updateMaterial_ Sparkle particle resource Many max atlas texture 8" ), 1u );

        // Another update does not log again: within one compile the materials are not tried a
        // second time.
        node->update( 100.f, 10.f );
        EXPECT_EQ( TestServices::get().logger().count( "ParticleEmitter::updateMaterial_" ), 1u );

        // A new compile builds them again, and says why not again.
        node->recompile();
        // After the recompile, the next update tries the materials again, fails again and logs a
        // second line.
        node->stop();
        node->play( 110.f );
        node->update( 110.f, 10.f );
        EXPECT_EQ( TestServices::get().logger().count( "ParticleEmitter::updateMaterial_" ), 2u );
    }

    TEST_F( ParticleEmitterTest, ARelativeEmitterFollowsTheNodeAndOthersMoveWithTheirMatrix )
    {
        ParticleEmitter * node = this->make( "Node", "Spark" );
        // Relative: the emitter position reported is the node's own, 40 here.
        node->setEmitterRelative( true );
        node->setLocalPosition( mt::vec3f( 40.f, 30.f, 0.f ) );
        ASSERT_TRUE( node->activate() );

        EXPECT_FLOAT_EQ( node->getEmitterPosition().x, 40.f );

        node->play( 0.f );
        node->update( 0.f, 50.f );

        // The library places the particles: the quads are drawn as it gives them.
        node->setLocalPosition( mt::vec3f( 60.f, 30.f, 0.f ) );
        // Moving the node moves the reported emitter position with it.
        EXPECT_FLOAT_EQ( node->getEmitterPosition().x, 60.f );
        node->update( 50.f, 10.f );
        // 60 less the quad reach of 4: the quads are used as the library places the particles.
        EXPECT_FLOAT_EQ( node->getBatches()[0].boundingBox.minimum.x, 56.f );

        // A fixed emitter position moves the effect only when it has no background.
        node->setEmitterRelative( false );
        // With relative off, the set position is reported back as given.
        node->setEmitterPosition( mt::vec3f( 5.f, 6.f, 0.f ) );
        EXPECT_FLOAT_EQ( node->getEmitterPosition().y, 6.f );

        ParticleEmitter * framed = this->make( "Framed", "Framed" );
        ASSERT_TRUE( framed->compile() );
        framed->setEmitterPosition( mt::vec3f( 5.f, 6.f, 0.f ) );
        // Framed has a background, so setting (5, 6) leaves x at 50.
        EXPECT_FLOAT_EQ( framed->getEmitterPosition().x, 50.f );
    }

    TEST_F( ParticleEmitterTest, WithParticlesDisabledNothingAdvancesOrDrawsButThePlayGoesOn )
    {
        ParticleEmitter * node = this->playing( "Node", "Spark", 100.f );
        node->setLocalPosition( mt::vec3f( 40.f, 30.f, 0.f ) );
        // The move is picked up by this update, while particles are still on.
        node->update( 100.f, 10.f );
        const std::uint32_t before = ParticleEmitterTest::particles( node );

        TestApplication::get().particlesEnabled = false;

        // A 100 ms step with particles off changes no quad, yet the play keeps running.
        node->update( 110.f, 100.f );
        EXPECT_EQ( ParticleEmitterTest::particles( node ), before );
        EXPECT_TRUE( node->isPlay() );

        world->draw( node );
        // Nothing shows at the node's position.
        EXPECT_TRUE( ParticleNodeWorld::near( 0x000000, world->pixel( 40, 30 ) ) );

        TestApplication::get().particlesEnabled = true;
        node->update( 210.f, 10.f );
        // Once particles are on again, the next step adds to the count.
        EXPECT_GT( ParticleEmitterTest::particles( node ), before );
    }

    TEST_F( ParticleEmitterTest, ImagesAndPolygonsAreWhereParticlesAreBorn )
    {
        ParticleEmitter * node = this->make( "Node", "Spark" );
        // The Hit image is a mask that limits where particles are born.
        node->setEmitterImage( world->cs( "Hit" ) );
        ASSERT_TRUE( node->activate() );

        // The mask's one opaque pixel is at (2, 1): every particle is born within it.
        node->play( 0.f );
        node->update( 0.f, 100.f );
        ASSERT_FALSE( node->getBatches().empty() );
        const mt::box2f & box = node->getBatches()[0].boundingBox;
        // Each bound is the opaque pixel widened by the quad reach of 4.
        EXPECT_GE( box.minimum.x, 2.f - 4.f );
        EXPECT_LE( box.maximum.x, 3.f + 4.f );
        EXPECT_GE( box.minimum.y, 1.f - 4.f );
        EXPECT_LE( box.maximum.y, 2.f + 4.f );

        // The hit mask's reference was given back at once.
        EXPECT_EQ( world->resource<ResourceReference>( "Hit" )->countReference(), 0u );

        // Removing the image also clears its name.
        node->removeEmitterImage();
        EXPECT_EQ( node->getEmitterImageName().size(), 0u );

        // A polygon, kept corrected: closed and clockwise.
        Polygon square;
        // Four corners are given without closing the ring; the stored polygon gains a closing
        // point, five in all.
        square.outer() = {mt::vec2f( 20.f, 20.f ), mt::vec2f( 20.f, 40.f ), mt::vec2f( 40.f, 40.f ), mt::vec2f( 40.f, 20.f )};
        ASSERT_TRUE( node->changeEmitterPolygon( square ) );
        EXPECT_EQ( node->getPolygon().outer().size(), 5u );

        // Played again so that new particles are born inside the square.
        node->play( 100.f );
        node->update( 100.f, 100.f );
        const mt::box2f & inside = node->getBatches()[0].boundingBox;
        // 20 - 4 and 40 + 4: particles are born within the square, and each quad reaches at most 4
        // past it.
        EXPECT_GE( inside.minimum.x, 16.f );
        EXPECT_LE( inside.maximum.y, 44.f );

        node->removeEmitterPolygon();
        EXPECT_TRUE( node->getPolygon().outer().empty() );

        // Random mode goes to the emitter as well.
        node->setRandomMode( true );
        EXPECT_TRUE( node->getRandomMode() );
        EXPECT_TRUE( node->getEmitter()->getRandomMode() );
    }
}
