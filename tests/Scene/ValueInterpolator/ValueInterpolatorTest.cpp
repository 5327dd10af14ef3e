/*
 * Checks the interpolators and the linear accumulator by feeding frame timings to update and
 * comparing the value it writes and the end flag it returns. Each object is first given its ends
 * and a time through start, whose result tells whether it will run at all. The time given to start
 * is scaled by 1000 against the timings, so start with a time of 1 spans timings that add up to
 * 1000. s_expectSteps drives the scalar cases, while the vector, colour and accumulator cases call
 * update directly to check single axes or channels.
 */
#include "Scene/ValueInterpolator/ValueInterpolatorLinear.h"
#include "Scene/ValueInterpolator/ValueInterpolatorQuadratic.h"
#include "Scene/ValueInterpolator/ValueInterpolatorQuadraticBezier.h"
#include "Scene/ValueInterpolator/ValueInterpolatorCubicBezier.h"
#include "Scene/ValueInterpolator/ValueAccumulateLinear.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavik
{
    namespace
    {
        // One frame: timing is what update receives, value the output it must write and done what
        // it must return.
        struct Step
        {
            float timing;
            float value;
            bool done;
        };

        // Runs the steps on _interpolator and checks each value and end flag.
        template<class I>
        void s_expectSteps( I & _interpolator, const std::vector<Step> & _steps )
        {
            for( size_t index = 0; index != _steps.size(); ++index )
            {
                // Tags a failure with the step index, since all steps share one expectation site.
                SCOPED_TRACE( index );

                const Step & step = _steps[index];

                // Seeded with -1, which no expected value here equals, so an update that leaves
                // the output unwritten fails the comparison.
                float value = -1.f;
                EXPECT_EQ( step.done, _interpolator.update( step.timing, &value ) );
                EXPECT_FLOAT_EQ( step.value, value );
            }
        }

        TEST( ValueInterpolatorTest, LinearStepsEndOnlyPastTheDuration )
        {
            struct Case
            {
                float time;
                std::vector<Step> steps;
            };

            // Every case runs from 0 to 10. With a time of 0.5 the span is 500, so 100 gives 10 x
            // 100 / 500 = 2, 116 gives 2.32, and elapsed 1116 passes 500 and clamps to 10. In the
            // first case the value reaches 10 at exactly 1000 but returns true only at 1250.
            const Case cases[] = {
                {1.f, {{250.f, 2.5f, false}, {250.f, 5.f, false}, {250.f, 7.5f, false}, {250.f, 10.f, false}, {250.f, 10.f, true}}},
                // t = 1000 is not past the duration.
                {1.f, {{500.f, 5.f, false}, {500.f, 10.f, false}, {500.f, 10.f, true}}},
                // Uneven frames, the last one far past the end.
                {0.5f, {{100.f, 2.f, false}, {16.f, 2.32f, false}, {1000.f, 10.f, true}}},
            };

            for( const Case & c : cases )
            {
                ValueInterpolatorLinear<float> interpolator;
                EXPECT_TRUE( interpolator.start( 0.f, 10.f, c.time ) );

                s_expectSteps( interpolator, c.steps );

                // Ended: started cleared, duration and elapsed back to 0, and it stays at the end.
                EXPECT_FALSE( interpolator.isStarted() );
                EXPECT_EQ( 0.f, interpolator.getDuration() );
                EXPECT_EQ( 0.f, interpolator.getElapsed() );
                s_expectSteps( interpolator, {{16.f, 10.f, true}} );
            }
        }

        TEST( ValueInterpolatorTest, TooShortOrTooCloseRunsNotAndEndsAtTheFirstUpdate )
        {
            struct Case
            {
                float from;
                float to;
                float time;
            };

            // Each case is refused: zero time, a time of 0.000009, equal ends, ends 0.000001
            // apart, and a negative time.
            const Case cases[] = {
                {0.f, 10.f, 0.f},
                {0.f, 10.f, 0.000009f},
                {3.f, 3.f, 1.f},
                {3.f, 3.000001f, 1.f},
                {0.f, 10.f, -1.f},
            };

            for( const Case & c : cases )
            {
                SCOPED_TRACE( c.time );

                ValueInterpolatorLinear<float> interpolator;
                EXPECT_FALSE( interpolator.start( c.from, c.to, c.time ) );
                EXPECT_FALSE( interpolator.isStarted() );
                // A refused run jumps to the end value and returns true on its first update,
                // whatever the timing.
                s_expectSteps( interpolator, {{1.f, c.to, true}} );
            }

            // Vectors measure the distance as a length.
            ValueInterpolatorLinear<mt::vec3f> near;
            // Each axis differs by 0.000004, a length of about 0.0000069, which start still
            // refuses.
            EXPECT_FALSE( near.start( mt::vec3f( 1.f, 1.f, 1.f ), mt::vec3f( 1.000004f, 1.000004f, 1.000004f ), 1.f ) );

            // A colour test only the time: a fade to the same colour does start.
            ValueInterpolatorLinear<ColourValue> fade;
            EXPECT_TRUE( fade.start( ColourValue( 1.f, 0.5f, 0.5f, 0.5f ), ColourValue( 1.f, 0.5f, 0.5f, 0.5f ), 1.f ) );
            // A zero time is refused even though the two colours differ.
            EXPECT_FALSE( fade.start( ColourValue( 1.f, 0.5f, 0.5f, 0.5f ), ColourValue( 0.f, 0.5f, 0.5f, 0.5f ), 0.f ) );
        }

        TEST( ValueInterpolatorTest, DeltaIsTheChangeBetweenTheLastTwoValues )
        {
            ValueInterpolatorLinear<mt::vec2f> interpolator;
            interpolator.start( mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, -20.f ), 1.f );
            // Before any update the delta is zero.
            EXPECT_EQ( mt::vec2f( 0.f, 0.f ), interpolator.getDelta() );

            mt::vec2f value;
            interpolator.update( 300.f, &value );
            interpolator.update( 300.f, &value );
            // After 300 and 600 of 1000 the values are (3, -6) and (6, -12), so the delta is their
            // difference.
            EXPECT_FLOAT_EQ( 3.f, interpolator.getDelta().x );
            EXPECT_FLOAT_EQ( -6.f, interpolator.getDelta().y );

            // The last step is measured to the end value.
            EXPECT_TRUE( interpolator.update( 600.f, &value ) );
            // Elapsed 1200 passes 1000, so the value clamps to (10, -20) and the delta is taken
            // from (6, -12).
            EXPECT_FLOAT_EQ( 4.f, interpolator.getDelta().x );
            EXPECT_FLOAT_EQ( -8.f, interpolator.getDelta().y );
        }

        TEST( ValueInterpolatorTest, QuadraticAcceleratesFromTheStartSpeedToTheEnd )
        {
            struct Case
            {
                float speed;
                float acceleration;
                std::vector<Step> steps;
            };

            // The acceleration matches 2 x (distance - speed x duration) / duration^2 with
            // duration 1000, and position is speed x t + acceleration x t^2 / 2. At 0.2 this gives
            // 2 x (100 - 200) / 10^6 = -0.0002. From rest at t = 750 it gives 0.0001 x 750^2 =
            // 56.25.
            const Case cases[] = {
                // From rest: a = 2 x 100 / 1000^2.
                {0.f, 0.0002f, {{500.f, 25.f, false}, {250.f, 56.25f, false}, {250.f, 100.f, false}, {1.f, 100.f, true}}},
                // Already at the mean speed: no acceleration at all.
                {0.1f, 0.f, {{500.f, 50.f, false}, {500.f, 100.f, false}}},
                // Too fast: it brakes, overshooting on the way would show here.
                {0.2f, -0.0002f, {{500.f, 75.f, false}, {500.f, 100.f, false}}},
            };

            for( const Case & c : cases )
            {
                SCOPED_TRACE( c.speed );

                ValueInterpolatorQuadratic<float> interpolator;
                EXPECT_TRUE( interpolator.start( 0.f, 100.f, 1.f, c.speed ) );
                EXPECT_FLOAT_EQ( c.acceleration, interpolator.getAcceleration() );

                s_expectSteps( interpolator, c.steps );
            }
        }

        TEST( ValueInterpolatorTest, BezierCurvesPerAxis )
        {
            // Quadratic: S 0, control 10, E 0 peaks at 5 halfway; S 0, control 0, E 8.
            ValueInterpolatorQuadraticBezier<mt::vec2f> quadratic;
            // The arguments are start, end, control and time. The control (10, 0) bends only x,
            // while y runs from 0 to 8.
            EXPECT_TRUE( quadratic.start( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 8.f ), mt::vec2f( 10.f, 0.f ), 1.f ) );

            struct Point
            {
                float timing;
                float x;
                float y;
                bool done;
            };

            // At u = 0.25, x = 2u(1-u) x 10 = 3.75 and y = u^2 x 8 = 0.5. At u = 1 the point is
            // the end, and only the extra frame past 1000 returns true.
            const Point quadraticSteps[] = {
                {250.f, 3.75f, 0.5f, false},
                {250.f, 5.f, 2.f, false},
                {500.f, 0.f, 8.f, false},
                {1.f, 0.f, 8.f, true},
            };

            for( const Point & p : quadraticSteps )
            {
                mt::vec2f value;
                EXPECT_EQ( p.done, quadratic.update( p.timing, &value ) );
                EXPECT_FLOAT_EQ( p.x, value.x );
                EXPECT_FLOAT_EQ( p.y, value.y );
            }

            // Cubic: S 0, both controls 1, E 0 gives 0.75 at u = 0.5 on every axis; the controls
            // are told apart on the z axis: 3u(1-u)^2 x 1 + 3u^2(1-u) x 4 + u^3 x 2 at u = 0.25.
            ValueInterpolatorCubicBezier<mt::vec3f> cubic;
            // The arguments are start, end, first control, second control and time. A time of 2
            // makes 500 a quarter of the run.
            EXPECT_TRUE( cubic.start( mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 0.f, 0.f, 2.f ), mt::vec3f( 1.f, 1.f, 1.f ), mt::vec3f( 1.f, 1.f, 4.f ), 2.f ) );

            mt::vec3f value;
            EXPECT_FALSE( cubic.update( 500.f, &value ) );
            // On x both controls are 1, giving 3u(1-u)^2 + 3u^2(1-u) = 0.421875 + 0.140625 at u =
            // 0.25. The z check weights those same terms by 1 and 4 and adds 2u^3.
            EXPECT_FLOAT_EQ( 0.5625f, value.x );
            EXPECT_FLOAT_EQ( 0.421875f + 0.5625f + 0.03125f, value.z );

            EXPECT_FALSE( cubic.update( 500.f, &value ) );
            // At 1000 of 2000, u = 0.5, and 3 x 0.5 x 0.25 x 2 = 0.75.
            EXPECT_FLOAT_EQ( 0.75f, value.x );
            EXPECT_FLOAT_EQ( 0.75f, value.y );
        }

        TEST( ValueInterpolatorTest, ColoursRunChannelByChannelWithAFreshPackedValue )
        {
            ValueInterpolatorLinear<ColourValue> fade;
            // The channel checks below show that the constructor takes alpha first. Alpha runs
            // from 1 to 0, red from 0 to 1, green stays at 1 and blue runs from 0 to 0.5.
            fade.start( ColourValue( 1.f, 0.f, 1.f, 0.f ), ColourValue( 0.f, 1.f, 1.f, 0.5f ), 1.f );

            ColourValue value;
            EXPECT_FALSE( fade.update( 500.f, &value ) );
            EXPECT_FLOAT_EQ( 0.5f, value.getA() );
            EXPECT_FLOAT_EQ( 0.5f, value.getR() );
            EXPECT_FLOAT_EQ( 1.f, value.getG() );
            EXPECT_FLOAT_EQ( 0.25f, value.getB() );
            // The packed form is checked after the channels, so it has to follow the updated
            // channels rather than the start colour.
            EXPECT_EQ( 0x7F7FFF3Fu, value.getAsARGB() );

            // Elapsed 1001 passes 1000, so the fade ends on the target colour.
            EXPECT_TRUE( fade.update( 501.f, &value ) );
            EXPECT_EQ( 0x00FFFF7Fu, value.getAsARGB() );
        }

        TEST( ValueInterpolatorTest, AccumulatorMovesUntilStoppedAndAStillOneEndsAtOnce )
        {
            ValueAccumulateLinear<mt::vec2f> accumulator;
            // Moves from (1, 2) along (0, -1) at 0.5 per unit of timing, with no end of its own.
            EXPECT_TRUE( accumulator.start( mt::vec2f( 1.f, 2.f ), mt::vec2f( 0.f, -1.f ), 0.5f ) );

            mt::vec2f value;
            EXPECT_FALSE( accumulator.update( 10.f, &value ) );
            // After 10, y = 2 - 0.5 x 10 = -3.
            EXPECT_EQ( mt::vec2f( 1.f, -3.f ), value );
            EXPECT_FALSE( accumulator.update( 1000000.f, &value ) );
            // A huge frame just adds on: -3 - 0.5 x 1000000. The total time sums both frames, 10 +
            // 1000000.
            EXPECT_FLOAT_EQ( -500003.f, value.y );
            EXPECT_FLOAT_EQ( 1000010.f, accumulator.getTotalTime() );

            // Stopped, it keeps the value and reports the end.
            accumulator.stop();
            EXPECT_TRUE( accumulator.update( 10.f, &value ) );
            EXPECT_FLOAT_EQ( -500003.f, value.y );

            struct Case
            {
                mt::vec2f direction;
                float speed;
            };

            // A zero or tiny speed, a zero direction and a negative speed all make start refuse.
            const Case stills[] = {
                {mt::vec2f( 1.f, 0.f ), 0.f},
                {mt::vec2f( 1.f, 0.f ), 0.000009f},
                {mt::vec2f( 0.f, 0.f ), 5.f},
                {mt::vec2f( 1.f, 0.f ), -5.f},
            };

            for( const Case & c : stills )
            {
                SCOPED_TRACE( c.speed );

                ValueAccumulateLinear<mt::vec2f> still;
                EXPECT_FALSE( still.start( mt::vec2f( 4.f, 5.f ), c.direction, c.speed ) );
                // A refused accumulator reports the end at once and writes its start point.
                EXPECT_TRUE( still.update( 10.f, &value ) );
                EXPECT_EQ( mt::vec2f( 4.f, 5.f ), value );
            }
        }
    }
}
