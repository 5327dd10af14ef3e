// Movie playback: the clock in whole frames, layers shown by their intervals, key frames,
// nested animations, repeats, interruption, jumps, playing backwards, and the end event.

#include "Support/Nodes/MovieEnvironment.h"

#include "Support/TestScript.h"

#include "Nodes/MovieEvent/MovieEvent.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // A movie of 100 frames of 40 ms (frame count 99). Layer 1 moves one unit a frame, layer
        // 2 is a nested movie on frames 10 to 19, layer 3 an event at frame 3, layer 4 a slot on
        // frames 10 to 19 that hides at the end, layer 5 a sub-movie, layer 6 a nested movie
        // placed by time remap, layer 7 a half-transparent object.
        const char * const s_pack =
            "<Layer Index=\"1\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 0 0\"/><Key Frame=\"99\" Position=\"99 0 0\"/></Layer>"
            "<Layer Index=\"2\" Frames=\"10\" Opacity=\"0.75\"/>"
            "<Layer Index=\"3\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 0 0\"/><Key Frame=\"99\" Position=\"990 0 0\"/></Layer>"
            "<Layer Index=\"4\" Frames=\"10\"/>"
            "<Layer Index=\"5\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 0 0\"/><Key Frame=\"99\" Position=\"0 99 0\"/></Layer>"
            "<Layer Index=\"6\" Frames=\"100\"/>"
            "<Layer Index=\"7\" Frames=\"100\" Opacity=\"0.5\"/>"
            "<TimeRemap Layer=\"6\" Values=\"0 100 200 300 400 500 600 700 800 900 1000 1100 1200\"/>";

        const char * const s_leafPack = "<Layer Index=\"1\" Frames=\"100\"/>";

        class MoviePlaybackTest
            : public MovieTest
        {
        protected:
            void SetUp() override
            {
                MovieTest::SetUp();

                MovieResources::putFramePack( "movies/m.aek", s_pack );
                MovieResources::putFramePack( "movies/leaf.aek", s_leafPack );

                ASSERT_TRUE( MovieResources::loadBlock(
                    MovieResources::movie( "Leaf", "movies/leaf.aek", 4000.f, MovieResources::layer( "Leaf", "MovieNullObject", 1, 0.f, 4000.f ) )
                    + MovieResources::movie( "M", "movies/m.aek", 4000.f,
                        MovieResources::layer( "Walker", "MovieNullObject", 1, 0.f, 4000.f )
                        + MovieResources::sourced( "Inner", "Movie", "Leaf", 2, 400.f, 800.f )
                        + MovieResources::layer( "Bang", "MovieEvent", 3, 100.f, 4000.f )
                        + MovieResources::layer( "Slot", "MovieSlot", 4, 400.f, 800.f, "HideOnEnd=\"1\"" )
                        + MovieResources::sourced( "Apart", "SubMovie", "Leaf", 5, 0.f, 4000.f )
                        + MovieResources::sourced( "Remapped", "Movie", "Leaf", 6, 0.f, 4000.f, "TimeRemap=\"1\"" )
                        + MovieResources::layer( "Faded", "MovieNullObject", 7, 0.f, 4000.f ) ) ) );

                film = this->movie( "M" );
                ASSERT_TRUE( film->enable() );

                ScriptObject * listener = script->dict();
                script->setItem( listener, "onMovieEnd", script->handler( "onEnd" ) );
                film->setEventListener( listener );
                script->decref( listener );

                ScriptObject * bang = script->handler( "bang" );
                this->layerNode<MovieEvent>( film, 3 )->setEvent( bang );
                script->decref( bang );

                env->logger().clear();
            }

            Movie * inner() const
            {
                return this->layerNode<Movie>( film, 2 );
            }

            std::uint32_t count( const std::string & _call ) const
            {
                std::uint32_t calls = 0;

                for( const std::string & line : this->journal() )
                {
                    calls += line == _call ? 1 : 0;
                }

                return calls;
            }

            Movie * film = nullptr;
        };
    }

    TEST_F( MoviePlaybackTest, APlayEndsOnTheUpdateThatReachesTheLastFrame )
    {
        ASSERT_NE( 0u, film->play( now ) );

        this->update( film, 98, 40.f );
        EXPECT_TRUE( film->isPlay() );
        EXPECT_EQ( 98u, film->getCurrentFrame() );
        EXPECT_EQ( 0u, this->count( "onEnd(<Movie object>, 1, True)" ) );

        this->update( film, 1, 40.f );
        EXPECT_FALSE( film->isPlay() );
        EXPECT_EQ( 99u, film->getCurrentFrame() );
        EXPECT_EQ( "onEnd(<Movie object>, 1, True)", this->journal().back() );
        EXPECT_EQ( 1u, this->count( "onEnd(<Movie object>, 1, True)" ) );

        // The event fired once, with its layer's position at its frame.
        EXPECT_EQ( 1u, this->count( "bang(vec3f(30, 0, 0))" ) );
    }

    TEST_F( MoviePlaybackTest, StoppingEndsWithFalseHidesWhatHidesAtTheEndAndStopsTheAnimations )
    {
        film->play( now );

        this->update( film, 12, 40.f );
        ASSERT_TRUE( this->inner()->isPlay() );
        EXPECT_FALSE( film->getLayerNode( 4 )->isLocalHide() );
        EXPECT_FALSE( film->getLayerNode( 1 )->isLocalHide() );

        // A layer placed by its time remap is not played by the movie.
        Movie * remapped = this->layerNode<Movie>( film, 6 );
        remapped->play( now );

        EXPECT_TRUE( film->stop() );

        EXPECT_EQ( "onEnd(<Movie object>, 1, False)", this->journal().back() );
        EXPECT_TRUE( film->getLayerNode( 4 )->isLocalHide() );
        EXPECT_FALSE( film->getLayerNode( 1 )->isLocalHide() );
        EXPECT_FALSE( this->inner()->isPlay() );
        EXPECT_TRUE( remapped->isPlay() );

        // The clock keeps its place.
        EXPECT_EQ( 12u, film->getCurrentFrame() );
    }

    TEST_F( MoviePlaybackTest, APlayCountRepeatsFromTheLoopStartAndEveryPassFiresTheEventOnce )
    {
        film->setPlayCount( 3 );
        film->play( now );

        this->update( film, 99 * 3 - 1, 40.f );
        EXPECT_TRUE( film->isPlay() );
        EXPECT_EQ( 98u, film->getCurrentFrame() );
        EXPECT_EQ( 3u, this->count( "bang(vec3f(30, 0, 0))" ) );

        this->update( film, 1, 40.f );
        EXPECT_FALSE( film->isPlay() );
        EXPECT_EQ( "onEnd(<Movie object>, 1, True)", this->journal().back() );

        // The nested layer played once per pass.
        EXPECT_EQ( 3u, this->inner()->getPlayId() );
    }

    TEST_F( MoviePlaybackTest, APlayCountOfZeroWrapsAndRepeatsInEitherDirection )
    {
        const struct
        {
            bool reverse;
            std::uint32_t count;
            std::uint32_t updates;
            bool playing;
            std::uint32_t iterator;
        } cases[] = {
            // A natural end leaves no plays.
            {false, 1, 99, false, 0},
            {true, 1, 99, false, 0},
            // From 0 each pass counts down past zero, five passes here, and the play goes on.
            {false, 0, 99 * 5, true, 4294967291u},
            {true, 0, 99 * 5, true, 4294967291u},
        };

        for( const auto & c : cases )
        {
            SCOPED_TRACE( testing::Message() << "reverse " << c.reverse << " count " << c.count );

            film->setReverse( c.reverse );
            film->setPlayCount( c.count );
            film->setFirstFrame();
            ASSERT_NE( 0u, film->play( now ) );

            this->update( film, c.updates, 40.f );
            EXPECT_EQ( c.playing, film->isPlay() );
            EXPECT_EQ( c.iterator, film->getPlayIterator() );

            film->stop();
        }
    }

    TEST_F( MoviePlaybackTest, ALoopNeverEndsUntilInterruptedAndThenEndsAtTheNextWrapOnItsLastFrame )
    {
        film->setLoop( true );
        film->play( now );

        this->update( film, 250, 40.f );
        EXPECT_TRUE( film->isPlay() );
        EXPECT_EQ( 250u - 2 * 99, film->getCurrentFrame() );

        film->interrupt();
        EXPECT_TRUE( film->isInterrupt() );

        this->update( film, 296 - 250, 40.f );
        EXPECT_TRUE( film->isPlay() );

        this->update( film, 1, 40.f );
        EXPECT_FALSE( film->isPlay() );
        EXPECT_EQ( 99u, film->getCurrentFrame() );
        EXPECT_EQ( "onEnd(<Movie object>, 1, True)", this->journal().back() );
        EXPECT_EQ( 3u, this->count( "bang(vec3f(30, 0, 0))" ) );
    }

    TEST_F( MoviePlaybackTest, TheLayersAnimationsArePlayedAtTheMoviesTime )
    {
        // The player's clock far from the movie's: the nested layer's play time tells which
        // of them it was given.
        now = 100000.f;

        // Forward across the layer's first frame, 10: the movie's time there.
        ASSERT_NE( 0u, film->play( now ) );
        this->update( film, 10, 40.f );
        ASSERT_TRUE( this->inner()->isPlay() );
        EXPECT_FLOAT_EQ( 400.f, this->inner()->getPlayTime() );
        film->stop();

        // A play begun inside the layer, on frame 12.
        film->setTiming( 480.f );
        ASSERT_NE( 0u, film->play( now ) );
        ASSERT_TRUE( this->inner()->isPlay() );
        EXPECT_FLOAT_EQ( 480.f, this->inner()->getPlayTime() );
        film->stop();

        // Backwards into the layer from behind, from frame 21: the time the movie was played at.
        film->setReverse( true );
        film->setTiming( 840.f );
        ASSERT_NE( 0u, film->play( 12345.f ) );
        this->update( film, 2, 40.f );
        EXPECT_EQ( 19u, film->getCurrentFrame() );
        ASSERT_TRUE( this->inner()->isPlay() );
        EXPECT_FLOAT_EQ( 12345.f, this->inner()->getPlayTime() );
    }

    TEST_F( MoviePlaybackTest, ALayerShowsOnItsFramesOnlyAndAJumpPastItNeverShowsIt )
    {
        film->play( now );

        Node * slot = film->getLayerNode( 4 );
        std::vector<std::uint32_t> shown;

        for( std::uint32_t frame = 1; frame != 30; ++frame )
        {
            this->update( film, 1, 40.f );

            if( slot->isLocalHide() == false )
            {
                shown.push_back( film->getCurrentFrame() );
            }
        }

        EXPECT_EQ( (std::vector<std::uint32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}), shown );
        EXPECT_EQ( 1u, this->inner()->getPlayId() );
        EXPECT_FALSE( this->inner()->isPlay() );

        // From frame 5 to frame 25 in one update: the nested movie never starts.
        film->stop();
        film->setTiming( 200.f );
        EXPECT_EQ( 5u, film->getCurrentFrame() );
        film->play( now );

        this->update( film, 1, 800.f );
        EXPECT_EQ( 25u, film->getCurrentFrame() );
        EXPECT_TRUE( slot->isLocalHide() );
        EXPECT_TRUE( this->inner()->isLocalHide() );
        EXPECT_EQ( 1u, this->inner()->getPlayId() );
    }

    TEST_F( MoviePlaybackTest, KeyFramesMoveAndFadeTheLayersBetweenFrames )
    {
        film->play( now );

        this->update( film, 1, 100.f );
        EXPECT_EQ( 2u, film->getCurrentFrame() );
        EXPECT_FLOAT_EQ( 20.f, film->getFrameTime() );
        EXPECT_FLOAT_EQ( 2.5f, film->getLayerNode( 1 )->getLocalPosition().x );

        // Alpha goes to an object's own drawing, and to a nested movie as a whole.
        EXPECT_FLOAT_EQ( 0.5f, film->getLayerNode( 7 )->getPersonalAlpha() );
        EXPECT_FLOAT_EQ( 1.f, film->getLayerNode( 7 )->getLocalAlpha() );

        this->update( film, 1, 340.f );
        EXPECT_EQ( 11u, film->getCurrentFrame() );
        EXPECT_FLOAT_EQ( 0.75f, this->inner()->getLocalAlpha() );
        EXPECT_FLOAT_EQ( 1.f, this->inner()->getPersonalAlpha() );

        // The sub-movie keeps its first frame: the frame loop leaves it alone.
        Node * apart = film->getLayerNode( 5 );
        EXPECT_EQ( 0.f, apart->getLocalPosition().y );

        // The time remap places the nested movie at its value for the frame.
        EXPECT_FLOAT_EQ( 1100.f, this->layerNode<Movie>( film, 6 )->getTiming() );
    }

    TEST_F( MoviePlaybackTest, SetTimingLandsOnTheNearestFrameAndKeepsTheRest )
    {
        struct Case
        {
            float timing;
            std::uint32_t frame;
            float frameTime;
        };

        const Case cases[] = {
            {95.f, 2, 15.f},
            {105.f, 3, -15.f},
            {3960.f, 99, 0.f},
            {10000.f, 99, 0.f},
            {-100.f, 0, -100.f},
        };

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.timing );

            film->setTiming( c.timing );
            EXPECT_EQ( c.frame, film->getCurrentFrame() );
            EXPECT_FLOAT_EQ( c.frameTime, film->getFrameTime() );
        }

        // Every layer is placed on the new frame, the sub-movie too.
        film->setTiming( 400.f );
        EXPECT_FLOAT_EQ( 10.f, film->getLayerNode( 1 )->getLocalPosition().x );
        EXPECT_FLOAT_EQ( 10.f, film->getLayerNode( 5 )->getLocalPosition().y );
        EXPECT_FALSE( film->getLayerNode( 4 )->isLocalHide() );

        // The last frame of a layer that hides at its end hides it.
        film->setTiming( 760.f );
        EXPECT_TRUE( film->getLayerNode( 4 )->isLocalHide() );

        Movie * loose = this->node( "Loose" );
        loose->setTiming( 100.f );
        EXPECT_TRUE( logged( "Movie.setTiming: 'Loose' not activate" ) );
        EXPECT_EQ( 0.f, loose->getTiming() );
        EXPECT_TRUE( logged( "Movie.getTiming: 'Loose' not compile" ) );
    }

    TEST_F( MoviePlaybackTest, APlayBegunInsideAFrameCountsOnlyItsPartOfTheFrame )
    {
        film->play( 1000.f );

        film->update( 990.f, 16.f );
        EXPECT_EQ( 0u, film->getCurrentFrame() );
        EXPECT_FLOAT_EQ( 6.f, film->getFrameTime() );

        // A step of no number leaves the clock as it was.
        film->update( 1006.f, std::numeric_limits<float>::quiet_NaN() );
        EXPECT_FLOAT_EQ( 6.f, film->getFrameTime() );
    }

    TEST_F( MoviePlaybackTest, PlayingBackwardsRunsFromTheEndToFrameZero )
    {
        film->setReverse( true );
        EXPECT_TRUE( this->inner()->getReverse() );

        // The first frame of a reversed movie is its last.
        film->setFirstFrame();
        EXPECT_EQ( 99u, film->getCurrentFrame() );

        film->play( now );

        this->update( film, 80, 40.f );
        EXPECT_EQ( 19u, film->getCurrentFrame() );
        EXPECT_FALSE( film->getLayerNode( 4 )->isLocalHide() );

        this->update( film, 10, 40.f );
        EXPECT_EQ( 9u, film->getCurrentFrame() );
        EXPECT_TRUE( film->getLayerNode( 4 )->isLocalHide() );

        this->update( film, 9, 40.f );
        EXPECT_EQ( 0u, film->getCurrentFrame() );
        EXPECT_FALSE( film->isPlay() );
        EXPECT_EQ( "onEnd(<Movie object>, 1, True)", this->journal().back() );
    }

    TEST_F( MoviePlaybackTest, SpeedAndDirectionReachTheAnimatedLayers )
    {
        film->setSpeedFactor( 2.f );
        EXPECT_EQ( 2.f, this->inner()->getSpeedFactor() );
        EXPECT_EQ( 2.f, this->layerNode<Movie>( film, 5 )->getSpeedFactor() );

        film->play( now );
        this->update( film, 5, 40.f );
        EXPECT_EQ( 10u, film->getCurrentFrame() );

        Movie * loose = this->node( "Loose" );
        loose->setSpeedFactor( 2.f );
        EXPECT_TRUE( logged( "Warning: Movie::_setSpeedFactor not compile 'Loose'" ) );
        loose->setFirstFrame();
        EXPECT_TRUE( logged( "Movie Loose invalid setFirstFrame: not activate" ) );
        loose->setLastFrame();
        EXPECT_TRUE( logged( "Movie Loose invalid setLastFrame: not activate" ) );
        EXPECT_EQ( 0u, loose->play( now ) );
    }

    TEST_F( MoviePlaybackTest, AMovieDestroyedByItsOwnEndEventGoesSafely )
    {
        ScriptObject * listener = script->dict();
        script->setItem( listener, "onMovieEnd", script->callable( "destroyer", [this]( TestScriptCall & ) -> ScriptObject *
        {
            film->destroy();

            return script->none();
        } ) );
        film->setEventListener( listener );
        script->decref( listener );

        film->play( now );
        this->update( film, 99, 40.f );

        EXPECT_EQ( "destroyer(<Movie object>, 1, True)", this->journal().back() );
        EXPECT_FALSE( film->isCompile() );

        // The movie waited among the homeless while it was busy; it goes with them.
        movies.clear();
        env->clearHomeless();
    }
}
