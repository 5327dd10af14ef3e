/*
 * Tests for the collision motors, which steer a collision object each update. The static angle
 * helpers are checked on their own: wrapping, signed shortest turn, heading from a direction, and
 * the sector index. The fixture then attaches a position or follow motor to a "mover" object
 * through script and calls `step()` for each update. The report string built by `reports()`
 * records what the motor's callback was told at each step. Reports appear only when the flags
 * change, so the expected strings grow only on those steps.
 */
#include "Support/Modules/CollisionTest.h"

#include "Modules/CollisionMotorFollow/CollisionMotorFollow.h"
#include "Modules/CollisionMotorPosition/CollisionMotorPosition.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        // Float pi, used both to build inputs and to set tolerances against the motor's results.
        const float s_pi = 3.1415927f;

        // Converts degrees to radians for the sector table; for example 180 gives `s_pi`.
        float s_degrees( float _degrees )
        {
            return _degrees * s_pi / 180.f;
        }

        // Checks the static angle helpers against hand-picked values, without a motor object.
        TEST( CollisionAngleTest, NormaliseDeltaHeadingAndSector )
        {
            EXPECT_FLOAT_EQ( 0.f, CollisionMotor::normalizeAngle( 0.f ) );
            // A negative angle wraps up into the positive turn: -1 becomes 2π - 1.
            EXPECT_NEAR( 6.2831855f - 1.f, CollisionMotor::normalizeAngle( -1.f ), 1e-5f );
            // Three whole turns plus 1 reduce to 1; the tolerance is looser because the float
            // input near 19.85 already carries more rounding.
            EXPECT_NEAR( 1.f, CollisionMotor::normalizeAngle( 6.2831855f * 3.f + 1.f ), 1e-4f );

            // Half a circle is negative when the goal is not above the start.
            EXPECT_NEAR( -s_pi, CollisionMotor::angleDelta( s_pi, 0.f ), 1e-5f );
            // Together with the line above, this fixes the sign at exactly half a turn.
            EXPECT_NEAR( s_pi, CollisionMotor::angleDelta( 0.f, s_pi ), 1e-5f );
            // The short way from 0.1 to 2π - 0.1 crosses zero, so the delta is -0.2 rather than
            // about +6.08.
            EXPECT_NEAR( -0.2f, CollisionMotor::angleDelta( 0.1f, 6.2831855f - 0.1f ), 1e-5f );
            EXPECT_NEAR( 0.2f, CollisionMotor::angleDelta( 6.2831855f - 0.1f, 0.1f ), 1e-5f );

            // These expectations match atan2(-y, x): +y points to -90° and -y to +90°.
            EXPECT_FLOAT_EQ( 0.f, CollisionMotor::headingAngle( 1.f, 0.f ) );
            EXPECT_NEAR( s_pi, CollisionMotor::headingAngle( -1.f, 0.f ), 1e-6f );
            EXPECT_NEAR( -s_pi / 2.f, CollisionMotor::headingAngle( 0.f, 1.f ), 1e-6f );
            EXPECT_NEAR( s_pi / 2.f, CollisionMotor::headingAngle( 0.f, -1.f ), 1e-6f );
            // A tiny positive x with no y still gives heading 0, not an undefined angle.
            EXPECT_FLOAT_EQ( 0.f, CollisionMotor::headingAngle( 0.000001f, 0.f ) );

            struct Case
            {
                float degrees;
                std::uint32_t sector;
            };

            // The cases pin the sector boundaries. 15° is still sector 0 and 16° is sector 1; 340°
            // is sector 7 and 345° is back in 0; -10° wraps into sector 0.
            const Case cases[] = {{0.f, 0}, {15.f, 0}, {16.f, 1}, {60.f, 1}, {90.f, 2}, {150.f, 3}, {180.f, 4}, {200.f, 5}, {270.f, 6}, {320.f, 7}, {340.f, 7}, {345.f, 0}, {350.f, 0}, {-10.f, 0}};

            for( const Case & item : cases )
            {
                EXPECT_EQ( item.sector, CollisionMotor::angleSector( s_degrees( item.degrees ) ) ) << item.degrees;
            }

            // NaN is not rejected; it falls into sector 0.
            EXPECT_EQ( 0u, CollisionMotor::angleSector( std::numeric_limits<float>::quiet_NaN() ) );
        }

        // `setPositionLookAt` on a position motor, with no object attached, yields either angle 0
        // or a half-turn.
        TEST( CollisionAngleTest, LookAtGivesNoneOrAHalfTurn )
        {
            CollisionMotorPosition motor;

            motor.setPositionLookAt( mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 0.f, 0.f, 5.f ) );
            EXPECT_EQ( 0.f, motor.getAngle() );

            // In the object's own plane: |s.z| is 1.
            motor.setPositionLookAt( mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 3.f, 4.f, 0.f ) );
            EXPECT_EQ( 0.f, motor.getAngle() );

            motor.setPositionLookAt( mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( -1.f, 0.f, 1.f ) );
            EXPECT_EQ( 0.f, motor.getAngle() );

            motor.setPositionLookAt( mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 1.f, 0.f, -1.f ) );
            // Only the size is checked, since the half-turn may come out as +π or -π.
            EXPECT_NEAR( s_pi, std::fabs( motor.getAngle() ), 1e-5f );

            // Setting a look-at keeps the given position, here the origin.
            EXPECT_EQ( 0.f, motor.getPosition().x );
        }

        // Fixture: each test drives one object named "mover" through its motor.
        class CollisionMotorTest
            : public CollisionTest
        {
        protected:
            // Creates "mover" at (0, 0) with sizes 1 and 1. Enabling it is asserted because every
            // test relies on an active object.
            void SetUp() override
            {
                CollisionTest::SetUp();

                mover = this->object( "mover", 0.f, 0.f, 1.f, 1.f );
                ASSERT_TRUE( mover->enable() );
            }

            // `_timing` is in milliseconds, as the tests show: 50 at a linear speed of 100 moves 5
            // units.
            void step( float _timing )
            {
                mover->update( 0.f, _timing );
            }

            // The reports as "sector rotated moved arrived" with 0/1 flags.
            std::string reports()
            {
                // Fields 1 to 4 of each recorded call are the sector, then the rotated, moved and
                // arrived flags; field 0 is the object itself.
                return text( "['%d %d%d%d' % (c[1], c[2], c[3], c[4]) for c in calls]" );
            }

        protected:
            // Set in `SetUp` and used by every test.
            PythonCollisionObject * mover = nullptr;
        };

        TEST_F( CollisionMotorTest, PositionMotorTravelsTurnsAndArrives )
        {
            // High angular speed, so any turn finishes in one step. The goal is (0, 10) with final
            // angle 0.
            run( "motor = createCollisionMotorPosition(record)\n"
                "motor.setLinearSpeed(100)\nmotor.setAngularSpeed(1000)\n"
                "motor.setPositionAngle(vec3f(0, 10, 0), 0)\nmover.setMotor(motor)\n" );

            // The motor is attached and its speed reads back as set.
            EXPECT_TRUE( check( "mover.getMotor() is not None and motor.getLinearSpeed() == 100" ) );

            // 50 ms at 100 per second: 5 along +y, and a turn to the heading of +y (-90°, in
            // one step at this angular speed).
            this->step( 50.f );
            // 100 units per second × 0.05 s = 5 units along +y.
            EXPECT_NEAR( 5.f, mover->getLocalPosition().y, 1e-5f );
            // Both sides are normalised, because the object's orientation may be held in a
            // different range than -π/2.
            EXPECT_NEAR( CollisionMotor::normalizeAngle( -s_pi / 2.f ), CollisionMotor::normalizeAngle( mover->getOrientationX() ), 1e-4f );
            // Sector 6 is the +y heading (270°, that is -90°). Rotated and moved are set; arrived
            // is not.
            EXPECT_EQ( "['6 110']", reports() );
            // The callback receives the collision object itself as its first argument.
            EXPECT_TRUE( check( "type(calls[0][0]).__name__ == 'CollisionObject'" ) );

            // Still moving, no longer turning: a change, so a report.
            this->step( 20.f );
            // Only the rotated flag changed; the sector and moved flag are the same.
            EXPECT_EQ( "['6 110', '6 010']", reports() );

            // The step would pass the point: it lands on it.
            this->step( 100.f );
            // At y = 7, a step of 100 ms would go 10 units to 17, past the goal; the motor clamps
            // to 10.
            EXPECT_NEAR( 10.f, mover->getLocalPosition().y, 1e-5f );

            // At the point: the turn to the final angle 0, then the arrival.
            this->step( 16.f );
            // The first step turns back to angle 0 and arrives ('0 101'). The second only confirms
            // the arrival ('0 001').
            this->step( 16.f );
            EXPECT_EQ( "['6 110', '6 010', '0 101', '0 001']", reports() );
        }

        // Angular speed is left unset, and the final angle 1.0 differs from the current 0.
        TEST_F( CollisionMotorTest, WithoutAngularSpeedTheMotorNeverArrives )
        {
            run( "motor = createCollisionMotorPosition(record)\n"
                "motor.setPositionAngle(vec3f(0, 0, 0), 1.0)\nmover.setMotor(motor)\n" );

            for( int frame = 0; frame != 5; ++frame )
            {
                this->step( 16.f );
            }

            // It counts as turning every frame, and never gets there.
            EXPECT_EQ( "['0 100']", reports() );
            // No angular speed, so the orientation never moves off 0.
            EXPECT_EQ( 0.f, mover->getOrientationX() );
        }

        // Start, goal and final angle already match, so there is nothing to move or turn.
        TEST_F( CollisionMotorTest, PointAlreadyReachedOnlyReportsTheArrival )
        {
            run( "motor = createCollisionMotorPosition(record)\nmotor.setAngularSpeed(1)\n"
                "motor.setPositionAngle(vec3f(0, 0, 0), 0)\nmover.setMotor(motor)\n" );

            this->step( 16.f );
            this->step( 16.f );

            // Two steps give a single report; the second step repeats the same flags and is not
            // reported.
            EXPECT_EQ( "['0 001']", reports() );
        }

        // `setMoveStop(True)` keeps the motor turning toward (-10, 0) but stops it from moving.
        TEST_F( CollisionMotorTest, MoveStopOnlyTurnsTowardsThePoint )
        {
            run( "motor = createCollisionMotorPosition(record)\nmotor.setLinearSpeed(100)\nmotor.setAngularSpeed(1000)\n"
                "motor.setMoveStop(True)\nmotor.setPositionAngle(vec3f(-10, 0, 0), 0)\nmover.setMotor(motor)\n" );

            this->step( 50.f );
            this->step( 50.f );

            // Turned in one step, then resting: each change is a report.
            EXPECT_EQ( 0.f, mover->getLocalPosition().x );
            // Sector 4 is 180°, the heading of -x. First it rotates, then the rotated flag clears.
            EXPECT_EQ( "['4 100', '4 000']", reports() );
        }

        // A goal straight above has no horizontal direction to head along.
        TEST_F( CollisionMotorTest, TargetStraightAboveGivesNoDirection )
        {
            run( "motor = createCollisionMotorPosition(record)\nmotor.setLinearSpeed(100)\nmotor.setAngularSpeed(1)\n"
                "motor.setPositionAngle(vec3f(0, 0, 10), 0)\nmover.setMotor(motor)\n" );

            this->step( 50.f );

            const mt::vec3f & position = mover->getLocalPosition();
            // The motor must not write NaN or infinity into the position or the orientation.
            EXPECT_TRUE( std::isfinite( position.x ) && std::isfinite( position.y ) );
            EXPECT_TRUE( std::isfinite( mover->getOrientationX() ) );
        }

        // The follow motor stops short of its target by both sizes plus the minimal distance.
        TEST_F( CollisionMotorTest, FollowMotorClosesTheGapAndMovesAgainWhenTheTargetDoes )
        {
            // Target at x = 20 with size 2; mover has size 1.
            PythonCollisionObject * target = this->object( "target", 20.f, 0.f, 2.f, 1.f );

            run( "motor = createCollisionMotorFollow(record)\nmotor.setLinearSpeed(100)\nmotor.setAngularSpeed(1000)\n"
                "motor.setTarget(target)\nmotor.setMinimalDistance(7)\nmover.setMotor(motor)\n" );

            EXPECT_TRUE( check( "motor.getTarget() is not None and motor.getMinimalDistance() == 7" ) );

            // The gap is 20 - (2 + 1 + 7) = 10: one step of 5, then the last 5 with arrival.
            this->step( 50.f );
            // 50 ms at 100 per second gives 5 units, from 0 to 5.
            EXPECT_NEAR( 5.f, mover->getLocalPosition().x, 1e-5f );
            this->step( 50.f );
            // The remaining 5 units are covered exactly, and this step also arrives.
            EXPECT_NEAR( 10.f, mover->getLocalPosition().x, 1e-5f );
            // Already in place, so this step only reports arrival.
            this->step( 50.f );

            EXPECT_EQ( "['0 010', '0 011', '0 001']", reports() );

            // Moving the target to 30 opens the gap again: 30 - 10 - 10 = 10.
            target->setLocalPosition( mt::vec3f( 30.f, 0.f, 0.f ) );
            this->step( 50.f );
            // One 50 ms step covers 5 of that gap.
            EXPECT_NEAR( 15.f, mover->getLocalPosition().x, 1e-5f );
            EXPECT_EQ( "['0 010', '0 011', '0 001', '0 010']", reports() );

            // With moveStop it only faces the target and keeps its last arrival.
            run( "motor.setMoveStop(True)\n" );
            // The target now lies straight along +y from the mover at (15, 0), which is sector 6.
            target->setLocalPosition( mt::vec3f( 15.f, 10.f, 0.f ) );
            this->step( 50.f );
            // With `moveStop` set the mover only turns, so x stays at 15.
            EXPECT_NEAR( 15.f, mover->getLocalPosition().x, 1e-5f );
            EXPECT_EQ( "['0 010', '0 011', '0 001', '0 010', '6 100']", reports() );
        }

        // With no target, or one that gives no direction, the follow motor neither moves nor
        // reports.
        TEST_F( CollisionMotorTest, FollowMotorRestsWithoutATarget )
        {
            PythonCollisionObject * target = this->object( "target", 20.f, 0.f, 2.f, 1.f );

            run( "motor = createCollisionMotorFollow(record)\nmotor.setLinearSpeed(100)\nmover.setMotor(motor)\n" );

            this->step( 50.f );
            // No target has been set, so the step moves nothing.
            EXPECT_EQ( 0.f, mover->getLocalPosition().x );
            // Nothing changed, so the callback was never called.
            EXPECT_EQ( "[]", reports() );

            // A target straight above: no direction, no move.
            run( "motor.setTarget(target)\n" );
            // The target sits straight above the mover, so there is no horizontal direction.
            target->setLocalPosition( mt::vec3f( 0.f, 0.f, 50.f ) );
            this->step( 50.f );
            EXPECT_EQ( 0.f, mover->getLocalPosition().x );
            EXPECT_TRUE( std::isfinite( mover->getOrientationX() ) );

            // A target that goes leaves the motor resting.
            target->setLocalPosition( mt::vec3f( 20.f, 0.f, 0.f ) );
            // Destroying the target node should clear the motor's reference to it.
            this->destroyNode( target, "target" );
            this->step( 50.f );
            EXPECT_EQ( 0.f, mover->getLocalPosition().x );
            // Once the target is destroyed, `getTarget()` returns None.
            EXPECT_TRUE( check( "motor.getTarget() is None" ) );
        }

        // The motor works without a callback, stops on a dead object, and the object lets go of a
        // destroyed motor.
        TEST_F( CollisionMotorTest, DeadObjectsAndMotorsWithoutCallbackOrOwner )
        {
            run( "motor = createCollisionMotorPosition(None)\nmotor.setLinearSpeed(100)\n"
                "motor.setPositionAngle(vec3f(10, 0, 0), 0)\nmover.setMotor(motor)\n" );

            // No callback: no reports, it still steers.
            this->step( 50.f );
            // With no callback there is nothing to report to, but the object still moves 5 units
            // toward (10, 0).
            EXPECT_NEAR( 5.f, mover->getLocalPosition().x, 1e-5f );

            // Dead: the motor no longer runs.
            mover->setDead( true );
            // A dead object is skipped, so x stays at 5.
            this->step( 50.f );
            EXPECT_NEAR( 5.f, mover->getLocalPosition().x, 1e-5f );
            mover->setDead( false );

            // A motor that goes leaves the object without one.
            std::unique_ptr<CollisionMotorPosition> own( new CollisionMotorPosition() );
            mover->setMotor( own.get() );
            EXPECT_EQ( own.get(), mover->getMotor() );
            // Destroying the motor while it is attached to the object.
            own.reset();

            // The object holds no dangling pointer; it is left with no motor.
            EXPECT_EQ( nullptr, mover->getMotor() );
            this->step( 50.f );
            // With no motor, a step leaves the object where it was.
            EXPECT_NEAR( 5.f, mover->getLocalPosition().x, 1e-5f );
        }
    }
}
