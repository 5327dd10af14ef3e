// The layers that draw nothing: event layers calling scripts at their frame, and scene effects
// moving and fading the scene layer the movie plays in.

#include "Support/Nodes/MovieEnvironment.h"

#include "Support/TestScript.h"

#include "Nodes/MovieEvent/MovieEvent.h"
#include "Nodes/MovieSceneEffect/MovieSceneEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Layer 1: an event at 100 ms (frame trunc(2.5 + 0.5) = 3), its position 10 units a
        // frame; layer 2: a scene effect that moves and fades.
        const char * const s_pack =
            "<Layer Index=\"1\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 5 0\"/><Key Frame=\"99\" Position=\"990 5 0\"/></Layer>"
            "<Layer Index=\"2\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 0 0\" Opacity=\"1\"/><Key Frame=\"10\" Position=\"40 -20 0\" Opacity=\"0\"/></Layer>";

        // Fixture: writes the frame pack and loads the movie "Effects", with the event layer
        // "Bang" at index 1 and the scene effect "Shake" at index 2, both running to 4000 ms. It
        // keeps the resource for the tests, and a failed load stops the test before the resource
        // is used.
        class MovieExtraLayersTest
            : public MovieTest
        {
        protected:
            void SetUp() override
            {
                MovieTest::SetUp();

                MovieResources::putFramePack( "movies/e.aek", s_pack );

                ASSERT_TRUE( MovieResources::loadBlock( MovieResources::movie( "Effects", "movies/e.aek", 4000.f,
                    MovieResources::layer( "Bang", "MovieEvent", 1, 100.f, 4000.f )
                    + MovieResources::layer( "Shake", "MovieSceneEffect", 2, 0.f, 4000.f ) ) ) );

                resource = MovieResources::find<ResourceMovie>( "Effects" );
            }

            // Returns layer 1's record by value from the resource's layer list, so a test can
            // change a copy, as the silence test does with in and out, without touching the
            // resource.
            MovieLayer bang() const
            {
                return resource->getLayers().front();
            }

            ResourceMovie * resource = nullptr;
        };
    }

    TEST_F( MovieExtraLayersTest, AnEventFiresForEveryRangeThatHoldsItsFirstFrame )
    {
        // The event reads its frame from the frame pack, which is only there while the resource is
        // referenced; the next test shows the event stays silent before that.
        ASSERT_TRUE( resource->incrementReference() );

        MovieEvent * event = static_cast<MovieEvent *>(env->create( "MovieEvent", "Bang" ));
        event->setResourceMovie( resource );

        ScriptObject * callable = script->handler( "bang" );
        event->setEvent( callable );

        // Each pair is a first and a last frame handed to movieForwardUpdate, and the event's
        // frame is 3. {0, 3} ends on it, {3, 5} starts on it and {3, 3} is that frame alone, so
        // both ends count. {0, 2} stops short, {4, 9} starts past it and the reversed {5, 3} holds
        // nothing.
        const std::pair<std::uint32_t, std::uint32_t> firing[] = {{0, 3}, {3, 5}, {3, 3}};
        const std::pair<std::uint32_t, std::uint32_t> silent[] = {{0, 2}, {4, 9}, {5, 3}};

        for( const auto & range : silent )
        {
            event->movieForwardUpdate( 0.f, range.first, range.second, this->bang() );
        }

        EXPECT_TRUE( this->journal().empty() );

        // The layer keeps no memory of having fired: each range that holds its frame fires it.
        for( const auto & range : firing )
        {
            event->movieForwardUpdate( 0.f, range.first, range.second, this->bang() );
        }

        // The position is the layer's at frame 3: keys 0 and 99 take x from 0 to 990, which is 10
        // a frame, so x = 30, while y stays at 5.
        EXPECT_EQ( (std::vector<std::string>{"bang(vec3f(30, 5, 0))", "bang(vec3f(30, 5, 0))", "bang(vec3f(30, 5, 0))"}), this->journal() );

        // A new callable lets go of the old one; the node lets go of its own when it goes.
        ScriptObject * other = script->handler( "other" );
        event->setEvent( other );
        // Only the test's own handle still holds the first callable; the second is held by both
        // the test and the node.
        EXPECT_EQ( 1, callable->refcount );
        EXPECT_EQ( 2, other->refcount );

        event->destroy();
        EXPECT_EQ( 1, other->refcount );

        script->decref( callable );
        script->decref( other );

        EXPECT_TRUE( resource->decrementReference() );
    }

    TEST_F( MovieExtraLayersTest, AnEventWithoutItsFrameOrCallableStaysSilent )
    {
        MovieEvent * event = static_cast<MovieEvent *>(env->create( "MovieEvent", "Bang" ));
        event->setResourceMovie( resource );

        ScriptObject * callable = script->handler( "bang" );
        event->setEvent( callable );
        // The test drops its handle at once; the node's own reference, seen in the previous test,
        // is what keeps the callable.
        script->decref( callable );

        // Not compiled: the pack is not there to read the frame from.
        event->movieForwardUpdate( 0.f, 0, 10, this->bang() );
        EXPECT_TRUE( this->journal().empty() );

        ASSERT_TRUE( resource->incrementReference() );

        // A copy of layer 1 is moved to start at 8000 ms, past the 4000 ms movie, and even a range
        // of 0 to 1000 frames does not fire it.
        MovieLayer beyond = this->bang();
        beyond.in = 8000.f;
        beyond.out = 8000.f;
        event->movieForwardUpdate( 0.f, 0, 1000, beyond );
        EXPECT_TRUE( this->journal().empty() );

        // The range 0 to 10 holds frame 3 and the pack is there, so only the missing callable
        // keeps the event silent.
        event->setEvent( nullptr );
        event->movieForwardUpdate( 0.f, 0, 10, this->bang() );
        EXPECT_TRUE( this->journal().empty() );

        event->destroy();
        EXPECT_TRUE( resource->decrementReference() );
    }

    TEST_F( MovieExtraLayersTest, ASceneEffectMovesAndFadesTheLayerTheMoviePlaysIn )
    {
        // The scene layer the movie is put into; the effect works on this layer once the movie
        // compiles.
        Node * layer = env->create( "Layer2D", "Stage" );

        Movie * movie = this->movie( "Effects" );
        layer->addChildren( movie );

        ASSERT_TRUE( movie->compile() );
        ASSERT_TRUE( movie->activate() );
        movie->play( now );

        // After these five 40 ms steps the effect is halfway between its keys at frames 0 and 10.
        // x from 0 to 40 gives 20, y from 0 to -20 gives -10, and opacity from 1 to 0 gives 0.5.
        this->update( movie, 5, 40.f );
        EXPECT_FLOAT_EQ( 20.f, layer->getLocalPosition().x );
        EXPECT_FLOAT_EQ( -10.f, layer->getLocalPosition().y );
        EXPECT_FLOAT_EQ( 0.5f, layer->getLocalAlpha() );

        // Five more steps reach frame 10, the last key, giving x = 40 and opacity 0.
        this->update( movie, 5, 40.f );
        EXPECT_FLOAT_EQ( 40.f, layer->getLocalPosition().x );
        EXPECT_FLOAT_EQ( 0.f, layer->getLocalAlpha() );

        // The effect's own children keep their colour.
        MovieSceneEffect * shake = this->layerNode<MovieSceneEffect>( movie, 2 );
        Node * child = env->create( "Node", "Under the effect" );
        shake->addChildren( child );
        // The effect's alpha is set to 0.25, yet its child's world alpha stays at 1.
        shake->setPersonalAlpha( 0.25f );
        EXPECT_FLOAT_EQ( 1.f, child->getWorldColor().getA() );

        layer->removeChildren( movie );
        layer->destroy();

        // Unbound, the effect moves nothing.
        MovieSceneEffect * loose = static_cast<MovieSceneEffect *>(env->create( "MovieSceneEffect", "Loose" ));
        // With no scene layer bound, setting position and alpha on the effect does not fail, and
        // its own local position keeps the value just set.
        loose->setLocalPosition( mt::vec3f( 5.f, 5.f, 0.f ) );
        loose->setPersonalAlpha( 0.5f );
        EXPECT_FLOAT_EQ( 5.f, loose->getLocalPosition().x );
        loose->destroy();
    }
}
