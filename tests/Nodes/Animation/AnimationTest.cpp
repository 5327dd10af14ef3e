/*
 * Drives Animation nodes over TestResourceAnimation sequences that the fixture builds, each frame
 * a solid 4x4 test image with its own delay. Script handlers can be attached, and their calls are
 * read back from a journal. Each test plays and updates with explicit start times and intervals.
 * It then checks the current frame, the time spent in it, the play number and iterator, which
 * image the sprite holds, and the references left on images and resources. Together the tests
 * cover frame and end events, play counts and loops, placement by timing, speed, start time and
 * stretch, stopping and deactivation, resource swaps, zero delays and a handler that stops the
 * play.
 */
#include "Support/Nodes/NodesFixture.h"
#include "Support/Nodes/TestResourceImage.h"

#include "Nodes/Animation/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Journal lines, each one a handler call with its arguments.
        typedef std::vector<std::string> Lines;

        // Frame i of every sequence is filled with entry i modulo 5.
        const std::uint32_t s_colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFF00u};

        class AnimationTest
            : public NodesFixture
        {
        protected:

            // An animation resource over frames of the given delays, frame i of colour i.
            TestResourceAnimation * sequence( const char * _name, std::initializer_list<float> _delays )
            {
                // Each frame image is named '<name>.<index>' and appended to frames. So frames
                // runs across every sequence a test makes, in order of creation.
                TestResourceAnimation * resource = NodesResources::make<TestResourceAnimation>( "TestResourceAnimation", _name );

                std::uint32_t index = 0;

                for( float delay : _delays )
                {
                    std::string image = std::string( _name ) + "." + std::to_string( index );

                    TestResourceImage * frame = NodesResources::make<TestResourceImage>( "TestResourceImage", image.c_str() );
                    frame->setSolid( 4, 4, s_colours[index % 5] );
                    frames.push_back( frame );

                    resource->addFrame( image.c_str(), delay );

                    ++index;
                }

                return resource;
            }

            // An active animation of the resource, with handlers of its three events.
            Animation * animation( ResourceAnimation * _resource, bool _listen = true )
            {
                Animation * node = env->create<Animation>( "Animation", "Anim" );
                node->setAnimationResource( _resource );

                if( _listen == true )
                {
                    // Each event is bound to a fixture handler that records its calls in the
                    // journal. The dict's own reference is released once it has been passed to
                    // setEventListener.
                    ScriptObject * kwds = script->dict();

                    for( const char * event : {"onFrameEnd", "onFrameTick", "onAnimationEnd"} )
                    {
                        script->setItem( kwds, event, script->handler( event ) );
                    }

                    node->setEventListener( kwds );
                    script->decref( kwds );
                }

                root->addChildren( node );

                return node;
            }

            // The frames the sprite shows: the one whose image it holds a reference on.
            std::uint32_t shown( Animation * _node ) const
            {
                // Returns the index in frames of the image the node holds, or 99 when it holds
                // none; an image not in frames gives frames.size().
                return _node->getResourceImage() == nullptr ? 99u : static_cast<std::uint32_t>(std::find( frames.begin(), frames.end(), _node->getResourceImage() ) - frames.begin());
            }

            std::vector<TestResourceImage *> frames;
        };

        TEST_F( AnimationTest, AnUpdateOverSeveralFramesTellsEachAndShowsTheLast )
        {
            Animation * anim = animation( sequence( "Walk", {100.f, 100.f, 100.f, 100.f} ) );

            // Activation places the first frame.
            EXPECT_EQ( 0u, anim->getCurrentFrame() );
            EXPECT_EQ( 0u, shown( anim ) );

            // play returns a play number, 1 for this node's first play, and onAnimationEnd reports
            // that same number.
            ASSERT_EQ( 1u, anim->play( 0.f ) );
            anim->update( 0.f, 350.f );

            // 350 ms over 100 ms frames ends frames 0, 1 and 2. Each gets an end call, then a tick
            // that also passes the count 4.
            Lines expected = {
                "onFrameEnd(<Animation object>, 0)", "onFrameTick(<Animation object>, 0, 4)",
                "onFrameEnd(<Animation object>, 1)", "onFrameTick(<Animation object>, 1, 4)",
                "onFrameEnd(<Animation object>, 2)", "onFrameTick(<Animation object>, 2, 4)",
            };
            EXPECT_EQ( expected, journal() );
            EXPECT_EQ( 3u, anim->getCurrentFrame() );
            // 350 - 3 × 100 = 50 ms into frame 3.
            EXPECT_EQ( 50.f, anim->getFrameTiming() );
            EXPECT_EQ( 350.f, anim->getTiming() );

            // The frames passed over were never the sprite's: only the last one is held twice.
            for( std::uint32_t index = 0; index != 4; ++index )
            {
                EXPECT_EQ( index == 3 ? 2u : 1u, frames[index]->countReference() ) << index;
            }

            // The rendered pixel matches the colour given to frame 3.
            ASSERT_TRUE( env->frame( [&]()
            {
                root->render( env->fullViewport(), env->windowCamera(), 0 );
            } ) );
            EXPECT_TRUE( nearColour( 0xFFFFFF, env->pixel( 1, 1 ) ) );

            // A delay met exactly is left: 50 more end frame 3 and the play.
            anim->update( 350.f, 50.f );
            EXPECT_EQ( Lines( {"onFrameEnd(<Animation object>, 3)", "onFrameTick(<Animation object>, 3, 4)", "onAnimationEnd(<Animation object>, 1, True)"} ), journal() );
            EXPECT_FALSE( anim->isPlay() );
            EXPECT_EQ( 3u, anim->getCurrentFrame() );
            // The ended play stays on frame 3, with its timing reset to 0.
            EXPECT_EQ( 0.f, anim->getFrameTiming() );

            // Played again without a rewind: the last frame for its delay, then the end again.
            ASSERT_EQ( 2u, anim->play( 400.f ) );
            // 99 ms leaves frame 3 1 ms short of its delay, and the next 1 ms ends it.
            anim->update( 400.f, 99.f );
            EXPECT_TRUE( journal().empty() );
            anim->update( 499.f, 1.f );
            EXPECT_EQ( Lines( {"onFrameEnd(<Animation object>, 3)", "onFrameTick(<Animation object>, 3, 4)", "onAnimationEnd(<Animation object>, 2, True)"} ), journal() );
        }

        TEST_F( AnimationTest, PlayCountsRunThePassesAndLoopsNeverEnd )
        {
            Animation * anim = animation( sequence( "Blink", {10.f, 20.f} ), false );

            struct Case
            {
                std::uint32_t count;
                bool loop;
                std::vector<std::uint32_t> iterators;
                bool ends;
                std::uint32_t after;
            };

            // Each update spans the whole 30 ms sequence, so one pass ends per update, and the
            // play iterator counts the passes still to run.
            const Case cases[] = {
                {3, false, {3, 2, 1}, true, 0},
                {1, false, {1}, true, 0},
                // No plays asked for: the iterator wraps below zero at the first end, and the
                // sequence keeps repeating.
                {0, false, {0, 4294967295u, 4294967294u, 4294967293u, 4294967292u}, false, 4294967291u},
                {2, true, {2, 2, 2, 2, 2}, false, 2},
            };

            // time only grows, so each play begins where the last update ended and never starts
            // inside an interval it would cut short.
            float time = 0.f;

            for( const Case & c : cases )
            {
                SCOPED_TRACE( testing::Message() << "count " << c.count << " loop " << c.loop );

                anim->setLoop( c.loop );
                anim->setPlayCount( c.count );
                anim->setFirstFrame();
                anim->play( time );

                std::vector<std::uint32_t> iterators;

                // One pass of 30 ms a step, starting 5 ms into the sequence each time.
                for( int pass = 0; pass != 5 && anim->isPlay() == true; ++pass )
                {
                    iterators.push_back( anim->getPlayIterator() );
                    anim->update( time, 30.f );
                    time += 30.f;
                }

                EXPECT_EQ( c.iterators, iterators );
                EXPECT_EQ( !c.ends, anim->isPlay() );
                EXPECT_EQ( c.after, anim->getPlayIterator() );

                // Stopped between cases so that each case starts a fresh play.
                anim->stop();
            }

            // A second pass starts at the start interval and interval begin, plus what was left.
            anim->setLoop( true );
            anim->setStartInterval( 5.f );
            anim->setFirstFrame();
            anim->play( time );
            anim->update( time, 33.f );
            // 33 = 10 + 20 + 3 over: placed at 5 + 3 into the sequence.
            EXPECT_EQ( 0u, anim->getCurrentFrame() );
            EXPECT_EQ( 8.f, anim->getFrameTiming() );
        }

        TEST_F( AnimationTest, SetTimingPlacesTheFrameInTheSequence )
        {
            Animation * anim = animation( sequence( "Run", {100.f, 50.f, 200.f} ), false );

            // Run lasts 100 + 50 + 200 = 350 ms. 349 falls 199 ms into frame 2, and 800 - 700 =
            // 100 starts frame 1.
            const struct
            {
                float timing;
                std::uint32_t frame;
                float frameTiming;
            } cases[] = {
                {0.f, 0, 0.f},
                {99.f, 0, 99.f},
                {100.f, 1, 0.f},
                {349.f, 2, 199.f},
                // Whole passes are taken off, and a multiple of the duration is the start.
                {700.f, 0, 0.f},
                {700.00002f, 0, 0.f},
                {800.f, 1, 0.f},
                // Before the start: frame 0, which then lasts longer.
                {-30.f, 0, -30.f},
            };

            for( const auto & c : cases )
            {
                SCOPED_TRACE( c.timing );

                anim->setTiming( c.timing );

                EXPECT_EQ( c.frame, anim->getCurrentFrame() );
                EXPECT_FLOAT_EQ( c.frameTiming, anim->getFrameTiming() );
                // Only Run's three images are in frames, so the shown index equals the frame
                // number.
                EXPECT_EQ( c.frame, shown( anim ) );
            }

            // Reversed, the first and last frames change places.
            anim->setReverse( true );
            anim->setFirstFrame();
            EXPECT_EQ( 2u, anim->getCurrentFrame() );
            anim->setLastFrame();
            EXPECT_EQ( 0u, anim->getCurrentFrame() );
        }

        TEST_F( AnimationTest, SpeedAndPlayTimeMeasureTheElapsedTime )
        {
            Animation * anim = animation( sequence( "Fly", {100.f, 100.f} ), false );

            anim->setSpeedFactor( 2.f );
            anim->play( 0.f );
            // Speed 2 doubles the 60 ms to 120: frame 0's 100 ms passes, and 20 ms fall in frame
            // 1.
            anim->update( 0.f, 60.f );
            EXPECT_EQ( 1u, anim->getCurrentFrame() );
            EXPECT_EQ( 20.f, anim->getFrameTiming() );

            anim->stop();
            anim->setSpeedFactor( 1.f );
            anim->setFirstFrame();

            // The play began 40 ms into the update's interval: only 20 ms count.
            anim->play( 1040.f );
            anim->update( 1000.f, 60.f );
            EXPECT_EQ( 20.f, anim->getFrameTiming() );

            // A play that begins after the whole interval gets none of it.
            anim->setFirstFrame();
            anim->play( 5000.f );
            // This interval ends at 1120, before the play begins at 5000.
            anim->update( 1060.f, 60.f );
            EXPECT_EQ( 0.f, anim->getFrameTiming() );

            // A stretch of 0 measures no time at all.
            anim->setStretch( 0.f );
            anim->update( 6000.f, 60.f );
            EXPECT_EQ( 0.f, anim->getFrameTiming() );
        }

        TEST_F( AnimationTest, StopDeactivationAndReleaseTellTheScriptANewSequenceDoesNot )
        {
            Animation * anim = animation( sequence( "Swim", {100.f, 100.f} ) );

            anim->play( 0.f );
            EXPECT_TRUE( anim->stop() );
            // A stop reports the end with False and play number 1.
            EXPECT_EQ( Lines( {"onAnimationEnd(<Animation object>, 1, False)"} ), journal() );

            anim->play( 0.f );
            anim->disable();
            EXPECT_EQ( Lines( {"onAnimationEnd(<Animation object>, 2, False)"} ), journal() );
            EXPECT_FALSE( anim->isPlay() );

            // Compiled but inactive: the play is refused.
            anim->compile();
            // A refused play returns 0 and uses no play number: the release below reports 3.
            EXPECT_EQ( 0u, anim->play( 0.f ) );
            EXPECT_TRUE( env->logger().contains( "Animation: 'Anim' play not activate" ) );

            // Released while active, it is deactivated first, which stops the play.
            anim->enable();
            anim->play( 0.f );
            anim->release();
            EXPECT_FALSE( anim->isPlay() );
            EXPECT_EQ( Lines( {"onAnimationEnd(<Animation object>, 3, False)"} ), journal() );

            // Recompiled for a new sequence, the play just ends.
            anim->enable();
            anim->play( 0.f );
            anim->setAnimationResource( sequence( "Dive", {100.f} ) );
            EXPECT_FALSE( anim->isPlay() );
            EXPECT_TRUE( journal().empty() );
            // The silent end belonged to play 4, so this play is number 5.
            EXPECT_EQ( 5u, anim->play( 0.f ) );
        }

        TEST_F( AnimationTest, FramesAreCheckedAndANewSequenceStartsAgain )
        {
            TestResourceAnimation * longer = sequence( "Long", {10.f, 10.f, 10.f, 10.f, 10.f} );
            TestResourceAnimation * shorter = sequence( "Short", {10.f, 10.f} );

            Animation * anim = animation( longer, false );

            anim->setCurrentFrame( 4 );
            // Long's five images come first in frames, at indices 0 to 4.
            EXPECT_EQ( 4u, shown( anim ) );

            anim->setCurrentFrame( 5 );
            EXPECT_TRUE( env->logger().contains( "Animation.setCurrentFrame: 'Anim' _frame(5) >= sequenceCount(5)" ) );
            // The out-of-range frame is logged, and the current frame stays 4.
            EXPECT_EQ( 4u, anim->getCurrentFrame() );

            EXPECT_EQ( 10.f, anim->getFrameDelay( 4 ) );
            EXPECT_EQ( 0.f, anim->getFrameDelay( 5 ) );
            EXPECT_TRUE( env->logger().contains( "Animation.getFrameDelay: 'Anim' _frame(5) >= sequenceCount(5)" ) );

            // Swapped while active on frame 4: the two-frame sequence starts from its first.
            anim->play( 0.f );
            anim->setAnimationResource( shorter );
            EXPECT_EQ( 2u, anim->getFrameCount() );
            EXPECT_EQ( 0u, anim->getCurrentFrame() );
            // Short's first image is frames[5], after Long's five.
            EXPECT_EQ( 5u, shown( anim ) );
            EXPECT_FALSE( anim->isPlay() );
            // No reference on Long remains after the swap.
            EXPECT_EQ( 0u, longer->countReference() );

            anim->play( 0.f );
            anim->update( 0.f, 25.f );
            // 25 ms passes frame 0's 10 ms delay, so frame 1 is current.
            EXPECT_EQ( 1u, anim->getCurrentFrame() );

            // Without a resource nothing compiles, and nothing answers.
            anim->setAnimationResource( nullptr );
            EXPECT_FALSE( anim->isCompile() );
            EXPECT_TRUE( env->logger().contains( "Animation::_compile: 'Anim' resource is null" ) );
            EXPECT_EQ( 0u, anim->getFrameCount() );
            EXPECT_TRUE( env->logger().contains( "Animation.getFrameCount: 'Anim' not compiled resource" ) );
            EXPECT_EQ( 0.f, anim->getTiming() );
            EXPECT_TRUE( env->logger().contains( "Animation._getTiming: 'Anim' not activate" ) );
            // Clearing the resource leaves no reference on Short either.
            EXPECT_EQ( 0u, shorter->countReference() );
        }

        TEST_F( AnimationTest, DelaysOfNothingPassTheFramesOnceAnUpdate )
        {
            Animation * anim = animation( sequence( "Flash", {0.f, 0.f, 0.f} ) );

            anim->setLoop( true );
            anim->play( 0.f );

            for( int step = 0; step != 3; ++step )
            {
                anim->update( 0.f, 16.f );

                Lines lines = journal();
                // With delays of 0, each update passes all three frames once, with an end and a
                // tick for each: six calls.
                EXPECT_EQ( 6u, lines.size() ) << step;
                EXPECT_TRUE( anim->isPlay() );
            }

            anim->setTiming( 50.f );
            // 50 ms into a sequence that lasts 0 ms places frame 0.
            EXPECT_EQ( 0u, anim->getCurrentFrame() );

            // Without the loop the play ends at the end of its one pass.
            anim->setLoop( false );
            anim->update( 0.f, 16.f );
            EXPECT_FALSE( anim->isPlay() );
            // The single pass ends on the last frame, 2.
            EXPECT_EQ( 2u, anim->getCurrentFrame() );
        }

        TEST_F( AnimationTest, AHandlerThatStopsThePlayStopsTheFrames )
        {
            Animation * anim = animation( sequence( "Hop", {10.f, 10.f, 10.f, 10.f} ), false );

            ScriptObject * kwds = script->dict();
            // Only onFrameEnd is bound, to a callable that stops the animation from inside the
            // handler.
            script->setItem( kwds, "onFrameEnd", script->callable( "stopper", [&]( TestScriptCall & ) {
                anim->stop();
                return script->none();
            } ) );
            anim->setEventListener( kwds );
            script->decref( kwds );

            anim->play( 0.f );
            anim->update( 0.f, 35.f );

            // 35 ms would pass three 10 ms frames. The stop inside the first end call cuts off the
            // rest, so there is one call and frame 0 stays current.
            EXPECT_EQ( Lines( {"stopper(<Animation object>, 0)"} ), journal() );
            EXPECT_FALSE( anim->isPlay() );
            EXPECT_EQ( 0u, anim->getCurrentFrame() );
        }
    }
}
