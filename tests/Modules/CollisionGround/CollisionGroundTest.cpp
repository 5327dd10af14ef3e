/*
 * Tests the collision ground through the CollisionTest fixture, which makes named objects and
 * radars reachable from Python snippets run with run and checked with check. Each update pushes
 * overlapping objects apart along the line between their centres. The push is split by mass and
 * scaled by the frame length. Objects here have radius 10, so two of them 15 apart overlap by 5.
 * Additions made by script wait for the next update, and the other tests cover dropped, destroyed
 * and None objects.
 */
#include "Support/Modules/CollisionTest.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        typedef CollisionTest CollisionGroundTest;

        TEST_F( CollisionGroundTest, OverlappingPairAfterOneFrameOfAHundredMilliseconds )
        {
            PythonCollisionObject * a = this->object( "a", 0.f, 0.f, 10.f, 1.f );
            PythonCollisionObject * b = this->object( "b", 15.f, 0.f, 10.f, 1.f );

            run( "ground.addObject(a)\nground.addObject(b)\n" );
            // Additions wait for the next update, so the ground lists nothing yet.
            EXPECT_EQ( 0u, ground->getObjectCount() );

            ground->update( 100.f );

            EXPECT_EQ( 2u, ground->getObjectCount() );
            // The overlap of 5 is split evenly between equal masses: a moves 2.5 toward -x and b
            // 2.5 toward +x, leaving them exactly 20 apart.
            EXPECT_FLOAT_EQ( -2.5f, this->position( a ).x );
            EXPECT_FLOAT_EQ( 17.5f, this->position( b ).x );
            EXPECT_FLOAT_EQ( 0.f, this->position( a ).y );

            // Touching exactly is no overlap.
            ground->update( 100.f );
            EXPECT_FLOAT_EQ( -2.5f, this->position( a ).x );
            EXPECT_FLOAT_EQ( 17.5f, this->position( b ).x );
        }

        TEST_F( CollisionGroundTest, TheMassesSplitThePush )
        {
            struct Case
            {
                float ma;
                float mb;
                float ax;
                float bx;
            };

            // Overlap 5 along +x, a frame of 100 ms: k is 1.
            const Case cases[] = {
                {1.f, 0.f, -5.f, 15.f},
                {0.f, 0.f, -2.5f, 17.5f},
                {0.f, 1.f, 0.f, 20.f},
                {1.f, 3.f, -3.75f, 16.25f},
                // Masses that cancel out share evenly instead of dividing by nothing.
                {1.f, -1.f, -2.5f, 17.5f},
            };

            PythonCollisionObject * a = this->object( "a", 0.f, 0.f, 10.f, 1.f );
            PythonCollisionObject * b = this->object( "b", 15.f, 0.f, 10.f, 1.f );

            ground->addObject( a );
            ground->addObject( b );

            // Each case restarts from 0 and 15, so every row sees the same overlap of 5. Across
            // the rows, masses 1 and 3 move a by 3.75 and b by 1.25, so the heavier one moves
            // less. A zero mass facing a nonzero one stays put while the other takes all 5, and
            // two zero masses split evenly.
            for( const Case & item : cases )
            {
                a->setLocalPosition( mt::vec3f( 0.f, 0.f, 0.f ) );
                b->setLocalPosition( mt::vec3f( 15.f, 0.f, 0.f ) );
                a->setMass( item.ma );
                b->setMass( item.mb );

                ground->update( 100.f );

                EXPECT_FLOAT_EQ( item.ax, this->position( a ).x ) << item.ma << " " << item.mb;
                EXPECT_FLOAT_EQ( item.bx, this->position( b ).x ) << item.ma << " " << item.mb;
            }

            // Half the frame, half the step.
            a->setMass( 1.f );
            b->setMass( 1.f );
            a->setLocalPosition( mt::vec3f( 0.f, 0.f, 0.f ) );
            b->setLocalPosition( mt::vec3f( 15.f, 0.f, 0.f ) );
            ground->update( 50.f );
            // 50 ms halves the push, so each of two equal masses moves 1.25 instead of 2.5.
            EXPECT_FLOAT_EQ( -1.25f, this->position( a ).x );
        }

        TEST_F( CollisionGroundTest, ObjectsAtOnePointPartAlongX )
        {
            PythonCollisionObject * a = this->object( "a", 0.f, 0.f, 10.f, 1.f );
            PythonCollisionObject * b = this->object( "b", 0.f, 0.f, 10.f, 1.f );

            ground->addObject( a );
            ground->addObject( b );
            // Counting a at 0.1, the gap is 0.1 and the overlap 19.9, so each moves 9.95: a from
            // 0.1 to 10.05 and b from 0 to -9.95.
            ground->update( 100.f );

            // The earlier one counts as 0.1 further along +x, and keeps that when it is moved.
            EXPECT_NEAR( 10.05f, this->position( a ).x, 0.0001f );
            EXPECT_NEAR( -9.95f, this->position( b ).x, 0.0001f );
        }

        TEST_F( CollisionGroundTest, GhostsAndTheDeadTakeNoPart )
        {
            PythonCollisionObject * a = this->object( "a", 0.f, 0.f, 10.f, 1.f );
            PythonCollisionObject * ghost = this->object( "ghost", 5.f, 0.f, 10.f, 1.f );
            PythonCollisionObject * dead = this->object( "dead", -5.f, 0.f, 10.f, 1.f );

            run( "ghost.setGhost(True)\ndead.setDead(True)\nfor o in (a, ghost, dead):\n    ground.addObject(o)\n" );

            ground->update( 100.f );

            // a overlaps both but stays put: neither the ghost nor the dead one pushes it, and
            // neither of them moves.
            EXPECT_EQ( 0.f, this->position( a ).x );
            EXPECT_EQ( 5.f, this->position( ghost ).x );
            EXPECT_EQ( -5.f, this->position( dead ).x );

            // The dead one is dropped from the ground at the end of the update; its node stays.
            EXPECT_EQ( 2u, ground->getObjectCount() );
            EXPECT_TRUE( check( "dead.getDead() and ghost.getGhost()" ) );
        }

        TEST_F( CollisionGroundTest, AdditionsWaitForTheNextUpdateAndRemovalsReachThePendingList )
        {
            PythonCollisionObject * a = this->object( "a", 0.f, 0.f, 10.f, 1.f );
            this->object( "b", 15.f, 0.f, 10.f, 1.f );

            run( "ground.addObject(a)\nground.addObject(b)\nground.removeObject(b)\nground.removeObject(b)\nground.removeObject(None)\n" );
            ground->update( 100.f );

            // b was added and removed before the update, and removing it again or removing None
            // changed nothing, so only a is listed and it has nothing to push against.
            EXPECT_EQ( 1u, ground->getObjectCount() );
            EXPECT_EQ( 0.f, this->position( a ).x );

            // An object added twice is listed twice.
            run( "ground.addObject(a)\n" );
            ground->update( 100.f );
            EXPECT_EQ( 2u, ground->getObjectCount() );

            run( "ground.removeObject(a)\n" );
            // The removal takes one of a's two entries at once, without waiting for an update.
            EXPECT_EQ( 1u, ground->getObjectCount() );
        }

        TEST_F( CollisionGroundTest, DestroyedNodesAreForgotten )
        {
            this->object( "a", 0.f, 0.f, 10.f, 1.f );
            PythonCollisionObject * b = this->object( "b", 15.f, 0.f, 10.f, 1.f );
            PythonCollisionRadar * r = this->radar( "r", 0.f, 0.f, 50.f );

            run( "ground.addObject(a)\nground.addObject(b)\nground.addRadar(r)\n" );
            ground->update( 100.f );
            // The radar at the origin holds both a and b.
            ASSERT_TRUE( r->inside( b ) );
            EXPECT_EQ( 2u, r->getInsideCount() );

            // Gone while listed by the ground and held inside the radar.
            this->destroyNode( b, "b" );

            ground->update( 100.f );
            // The next update drops b both from the ground's list and from the radar.
            EXPECT_EQ( 1u, ground->getObjectCount() );
            EXPECT_EQ( 1u, r->getInsideCount() );

            this->destroyNode( r, "r" );

            ground->update( 100.f );
            // Destroying the radar's node likewise takes it off the ground at the next update.
            EXPECT_EQ( 0u, ground->getRadarCount() );
        }

        TEST_F( CollisionGroundTest, NoneForAnObjectRadarOrMotorChangesNothing )
        {
            this->object( "a", 0.f, 0.f, 10.f, 1.f );
            this->radar( "r", 0.f, 0.f, 50.f );

            run( "follow = createCollisionMotorFollow(record)\n"
                "ground.addObject(a)\nr.setExceptCollisionObject(a)\nfollow.setTarget(a)\na.setMotor(follow)\n" );

            // Each engine object argument given None: a neutral answer, or a link let go.
            run( "for call in (lambda: ground.addObject(None), lambda: ground.removeObject(None), lambda: ground.addRadar(None),\n"
                "        lambda: ground.removeRadar(None), lambda: r.setExceptCollisionObject(None), lambda: follow.setTarget(None),\n"
                "        lambda: a.setMotor(None)):\n"
                "    call()\n" );

            // After the None calls, the links set above are gone and inside( None ) answers False.
            EXPECT_TRUE( check( "r.inside(None) is False and r.getExceptCollisionObject() is None" ) );
            EXPECT_TRUE( check( "follow.getTarget() is None and a.getMotor() is None" ) );

            ground->update( 100.f );
            EXPECT_EQ( 1u, ground->getObjectCount() );
            // a is still listed; the radar count is 0 because r was never added and addRadar( None
            // ) adds nothing.
            EXPECT_EQ( 0u, ground->getRadarCount() );
        }

        TEST_F( CollisionGroundTest, GroundsAreUpdatedByTheModuleEveryFrame )
        {
            PythonCollisionObject * a = this->object( "a", 0.f, 0.f, 10.f, 1.f );
            PythonCollisionObject * b = this->object( "b", 15.f, 0.f, 10.f, 1.f );

            run( "ground.addObject(a)\nground.addObject(b)\n" );

            // A module frame of 100 ms gives the same result as ground->update( 100.f ) in the
            // first test.
            environment.frame( 100.f );

            EXPECT_FLOAT_EQ( -2.5f, this->position( a ).x );
            EXPECT_FLOAT_EQ( 17.5f, this->position( b ).x );
        }
    }
}
