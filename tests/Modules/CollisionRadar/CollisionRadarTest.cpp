#include "Support/Modules/CollisionTest.h"

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        class CollisionRadarTest
            : public CollisionTest
        {
        protected:
            void SetUp() override
            {
                CollisionTest::SetUp();

                // The hooks write "enter o" / "leave o" with the names of the user values, and
                // check the radar and object they are handed.
                run( "def hooks(radar, accept=lambda obj: True):\n"
                    "    def filter(r, o, user):\n"
                    "        calls.append(('filter', user, r is radar))\n"
                    "        return accept(o)\n"
                    "    def enter(r, o, user):\n"
                    "        calls.append(('enter', user, r is radar))\n"
                    "    def leave(r, o, user):\n"
                    "        calls.append(('leave', user, r is radar))\n"
                    "    radar.setCallback(filter, enter, leave)\n" );
            }

            std::string events()
            {
                return text( "' '.join('%s:%s' % (c[0], c[1]) for c in calls if c[2])" );
            }
        };

        TEST_F( CollisionRadarTest, ObjectsEnterAndLeaveByDistance )
        {
            PythonCollisionRadar * radar = this->radar( "r", 0.f, 0.f, 10.f );
            PythonCollisionObject * near = this->object( "near", 12.f, 0.f, 5.f, 1.f );
            this->object( "far", 40.f, 0.f, 5.f, 1.f );

            run( "hooks(r)\nnear.setPythonUser('near')\nfar.setPythonUser('far')\n"
                "ground.addRadar(r)\nground.addObject(near)\nground.addObject(far)\n" );

            ground->update( 16.f );

            // d = 12 against 10 + 5: inside; d = 40: outside, and not inside before either.
            EXPECT_EQ( "'filter:near enter:near'", events() );
            EXPECT_TRUE( radar->inside( near ) );

            // d = r + radius exactly counts as inside.
            run( "far.setLocalPosition(vec3f(15, 0, 0))\nnear.setLocalPosition(vec3f(100, 0, 0))\n" );
            ground->update( 16.f );

            EXPECT_EQ( "'filter:near enter:near leave:near filter:far enter:far'", events() );
            EXPECT_TRUE( check( "r.inside(far) and not r.inside(near)" ) );
        }

        TEST_F( CollisionRadarTest, OnlyTheTrueObjectAcceptsAndRefusedObjectsNeverLeave )
        {
            this->radar( "r", 0.f, 0.f, 10.f );
            this->object( "o", 0.f, 0.f, 1.f, 0.f );

            run( "hooks(r, lambda obj: 1)\no.setPythonUser('o')\nground.addRadar(r)\nground.addObject(o)\n" );
            ground->update( 16.f );

            // A truthy answer that is not True refuses; the enter hook runs all the same.
            EXPECT_EQ( "'filter:o enter:o'", events() );
            EXPECT_TRUE( check( "r.inside(o)" ) );
            EXPECT_TRUE( check( "r.findMinimalObject(lambda obj: True) is None" ) );

            run( "o.setLocalPosition(vec3f(100, 0, 0))\n" );
            ground->update( 16.f );

            EXPECT_EQ( "'filter:o enter:o'", events() );
            EXPECT_TRUE( check( "not r.inside(o)" ) );

            // A filter that raises refuses too; its error is printed.
            run( "def raising(obj):\n    raise KeyError('no')\nhooks(r, raising)\no.setLocalPosition(vec3f(0, 0, 0))\n" );
            ground->update( 16.f );
            EXPECT_NE( std::string::npos, QuilletTest::takeStderr().find( "KeyError" ) );
            EXPECT_TRUE( check( "r.findMinimalObject(lambda obj: True) is None" ) );
        }

        TEST_F( CollisionRadarTest, TheExceptedObjectIsNeverInside )
        {
            PythonCollisionRadar * radar = this->radar( "r", 0.f, 0.f, 10.f );
            this->object( "o", 0.f, 0.f, 1.f, 0.f );
            this->object( "p", 1.f, 0.f, 1.f, 0.f );

            run( "hooks(r)\no.setPythonUser('o')\np.setPythonUser('p')\nground.addRadar(r)\nground.addObject(o)\nground.addObject(p)\n"
                "r.setExceptCollisionObject(p)\n" );
            ground->update( 16.f );

            EXPECT_EQ( "'filter:o enter:o'", events() );
            EXPECT_TRUE( check( "r.getExceptCollisionObject() is not None" ) );

            // Excepted while inside: never reported as leaving, and inside says no.
            run( "r.setExceptCollisionObject(o)\no.setLocalPosition(vec3f(100, 0, 0))\n" );
            ground->update( 16.f );

            EXPECT_EQ( "'filter:o enter:o filter:p enter:p'", events() );
            EXPECT_TRUE( check( "not r.inside(o)" ) );
            EXPECT_EQ( 2u, radar->getInsideCount() );
        }

        TEST_F( CollisionRadarTest, DeadObjectsLeaveAndDeadRadarsStop )
        {
            this->radar( "r", 0.f, 0.f, 10.f );
            this->radar( "q", 0.f, 0.f, 10.f );
            this->object( "o", 0.f, 0.f, 1.f, 0.f );
            this->object( "g", 2.f, 0.f, 1.f, 0.f );

            run( "hooks(r)\no.setPythonUser('o')\ng.setPythonUser('g')\nground.addRadar(r)\nground.addRadar(q)\nground.addObject(o)\nground.addObject(g)\n" );
            ground->update( 16.f );
            run( "del calls[:]\n" );

            // A ghost keeps whatever state it had, wherever it goes; a dead object leaves.
            run( "g.setGhost(True)\ng.setLocalPosition(vec3f(500, 0, 0))\no.setDead(True)\n" );
            ground->update( 16.f );

            EXPECT_EQ( "'leave:o'", events() );
            EXPECT_TRUE( check( "r.inside(g) and not r.inside(o)" ) );
            EXPECT_EQ( 1u, ground->getObjectCount() );

            // A dead radar is not swept and is dropped, without reports.
            run( "del calls[:]\nr.setDead(True)\ng.setGhost(False)\n" );
            ground->update( 16.f );

            EXPECT_EQ( "''", events() );
            EXPECT_EQ( 1u, ground->getRadarCount() );
            EXPECT_TRUE( check( "r.inside(g)" ) );
        }

        TEST_F( CollisionRadarTest, MinimalObjectIsTheNearestEdgeThatPassesTheFilter )
        {
            this->radar( "r", 0.f, 0.f, 20.f );
            this->object( "a", 10.f, 0.f, 2.f, 0.f );
            this->object( "b", 0.f, 9.f, 1.f, 0.f );
            this->object( "c", 5.f, 0.f, 1.f, 0.f );

            // Far enough apart not to overlap; no callbacks set: every entry is accepted.
            run( "for o, name in ((a, 'a'), (b, 'b'), (c, 'c')):\n    o.setPythonUser(name)\n    ground.addObject(o)\nground.addRadar(r)\n" );
            ground->update( 16.f );

            // Edges: a at 8, b at 8, c at 4; a tie goes to the later entry.
            EXPECT_TRUE( check( "r.findMinimalObject(lambda obj: True) is c" ) );
            EXPECT_TRUE( check( "r.findMinimalObject(lambda obj: obj.getPythonUser() != 'c') is b" ) );
            EXPECT_TRUE( check( "r.findMinimalObject(lambda obj: False) is None" ) );

            run( "c.setDead(True)\n" );
            EXPECT_TRUE( check( "r.findMinimalObject(lambda obj: True) is b" ) );
        }

        TEST_F( CollisionRadarTest, HooksMayChangeTheGroundDuringTheSweep )
        {
            PythonCollisionRadar * radar = this->radar( "r", 0.f, 0.f, 10.f );
            this->radar( "q", 0.f, 0.f, 10.f );
            this->object( "a", 0.f, 0.f, 1.f, 0.f );
            this->object( "b", 3.f, 0.f, 1.f, 0.f );
            this->object( "late", 1.f, 0.f, 1.f, 0.f );

            // On its first enter the hook takes b and both radars out of the ground, brings
            // another object in and kills the object it was told of.
            run( "def enter(radar, obj, user):\n"
                "    calls.append(user)\n"
                "    if len(calls) == 1:\n"
                "        ground.removeObject(b)\n"
                "        ground.removeRadar(r)\n"
                "        ground.removeRadar(q)\n"
                "        ground.addObject(late)\n"
                "        obj.setDead(True)\n"
                "r.setCallback(None, enter, None)\nq.setCallback(None, enter, None)\n"
                "for o, name in ((a, 'a'), (b, 'b'), (late, 'late')):\n    o.setPythonUser(name)\n"
                "ground.addRadar(r)\nground.addRadar(q)\nground.addObject(a)\nground.addObject(b)\n" );

            ground->update( 16.f );

            // r heard a, then b is gone; q was taken out before its turn.
            EXPECT_TRUE( check( "calls == ['a']" ) ) << text( "calls" );
            EXPECT_EQ( 0u, ground->getRadarCount() );
            EXPECT_EQ( 0u, ground->getObjectCount() );

            // The addition waited for this update.
            ground->update( 16.f );
            EXPECT_EQ( 1u, ground->getObjectCount() );
            EXPECT_TRUE( radar->getDead() == false );
        }

        TEST_F( CollisionRadarTest, RadarDestroyedByItsOwnHookWaitsForTheSweepToEnd )
        {
            PythonCollisionRadar * radar = this->radar( "r", 0.f, 0.f, 10.f );
            this->object( "a", 0.f, 0.f, 1.f, 0.f );
            this->object( "b", 1.f, 0.f, 1.f, 0.f );

            run( "def enter(radar, obj, user):\n"
                "    calls.append(user)\n"
                "    radar.destroy()\n"
                "    obj.destroy()\n"
                "r.setCallback(None, enter, None)\na.setPythonUser('a')\nb.setPythonUser('b')\n"
                "ground.addRadar(r)\nground.addObject(a)\nground.addObject(b)\n" );

            ground->update( 16.f );

            EXPECT_TRUE( check( "calls == ['a', 'b']" ) ) << text( "calls" );

            // Both were parked while busy and go with the homeless nodes.
            nodes.clear();
            environment.clearHomeless();

            ground->update( 16.f );
            EXPECT_EQ( 0u, ground->getRadarCount() );
            EXPECT_EQ( 0u, ground->getObjectCount() );

            (void)radar;
        }
    }
}
