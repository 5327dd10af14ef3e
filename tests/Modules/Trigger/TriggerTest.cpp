/*
 * Exercises Trigger nodes that join an area of interest created from script. The fixture creates
 * each trigger from C++, binds script enter and leave handlers that log 'name+other' and
 * 'name-other' into calls, and sets the shared area. Tests then enable triggers, run 16 ms frames,
 * and read and clear that journal. The cases cover entry by each trigger's own radius, a trigger
 * without an area, leaving on disable or destroy, areas changed or removed while active, and a
 * handler that returns a value. TearDown deletes the script names, destroys the remaining triggers
 * and removes the area, in that order.
 */
#include "Support/Modules/ScriptTest.h"

#include "Modules/Trigger/Trigger.h"

#include "Scene/Node/Node.h"

#include <algorithm>
#include <vector>

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        class TriggerTest
            : public ScriptTest
        {
        protected:
            // The assert makes any call that passes the wrong trigger fail inside the handler, and
            // '?' is logged when other is None.
            void SetUp() override
            {
                ScriptTest::SetUp();

                run( "area = createAOI()\n"
                    "def events(trigger, name):\n"
                    "    def enter(me, other):\n"
                    "        calls.append('%s+%s' % (name, other.getUserData() if other is not None else '?'))\n"
                    "        assert me is trigger\n"
                    "    def leave(me, other):\n"
                    "        calls.append('%s-%s' % (name, other.getUserData() if other is not None else '?'))\n"
                    "    trigger.setUserData(name)\n"
                    "    trigger.setEventListener(onTriggerEnter=enter, onTriggerLeave=leave)\n" );
            }

            // A test that destroys a trigger itself erases it from triggers first, so each trigger
            // is destroyed once here.
            void TearDown() override
            {
                for( const std::string & variable : variables )
                {
                    run( ("del " + variable + "\n").c_str() );
                }

                for( Trigger * trigger : triggers )
                {
                    trigger->destroy();
                }

                run( "removeAOI(area)\n" );

                ScriptTest::TearDown();
            }

            // Creates a Trigger bound to the script variable _variable at (_x, _y, 0), gives it
            // the events handlers and the shared area, and records it for TearDown; the caller
            // enables it.
            Trigger * trigger( const char * _variable, float _x, float _y, float _radius )
            {
                Trigger * node = static_cast<Trigger *>(createNode( "Trigger", _variable ));

                node->setLocalPosition( mt::vec3f( _x, _y, 0.f ) );
                node->setRadius( _radius );

                std::string code = std::string( "events(" ) + _variable + ", '" + _variable + "')\n" + _variable + ".setAOI(area)\n";
                run( code.c_str() );

                triggers.push_back( node );
                variables.push_back( _variable );

                return node;
            }

            // a at the origin and b 3 along x, both of radius 10, active and seen by each other.
            void activePair()
            {
                a = this->trigger( "a", 0.f, 0.f, 10.f );
                b = this->trigger( "b", 3.f, 0.f, 10.f );

                a->enable();
                b->enable();
                // Two frames are needed because a trigger sees another's new state only one update
                // after it changes.
                this->frames( 2 );
            }

            void frames( int _count )
            {
                for( int frame = 0; frame != _count; ++frame )
                {
                    environment.frame( 16.f );
                }
            }

            std::string journal()
            {
                // text returns the value's repr, so the events come quoted, as in 'a+b b+a', and
                // an empty journal reads ''. Clearing calls afterwards means the next read sees
                // only newer events.
                std::string value = text( "' '.join(calls)" );
                run( "del calls[:]\n" );

                return value;
            }

        protected:
            Trigger * a = nullptr;
            Trigger * b = nullptr;

            std::vector<Trigger *> triggers;
            std::vector<std::string> variables;
        };

        TEST_F( TriggerTest, ActiveTriggersRaiseTheirEventsEachByItsOwnRadius )
        {
            Trigger * big = this->trigger( "big", 0.f, 0.f, 10.f );
            // The centres are 6 apart: 6 < 10 puts small inside big, but 6 > 5 leaves big outside
            // small.
            Trigger * small = this->trigger( "small", 6.f, 0.f, 5.f );

            ASSERT_TRUE( big->enable() );
            ASSERT_TRUE( small->enable() );
            this->frames( 2 );

            // Between the two radii: only the larger one holds the other.
            EXPECT_EQ( "'big+small'", journal() );

            // At 30 apart the distance exceeds both radii, so big reports small leaving.
            run( "small.setLocalPosition(vec3f(30, 0, 0))\n" );
            this->frames( 2 );
            EXPECT_EQ( "'big-small'", journal() );

            EXPECT_TRUE( check( "big.getAOI() is not None and big.getRadius() == 10 and big.getUserData() == 'big'" ) );
        }

        TEST_F( TriggerTest, WithoutAnAreaATriggerStaysInactive )
        {
            // Made without the trigger helper, it has no handlers, no user data and no area.
            Trigger * loose = static_cast<Trigger *>(createNode( "Trigger", "loose" ));
            triggers.push_back( loose );
            variables.push_back( "loose" );

            EXPECT_TRUE( check( "loose.getAOI() is None and loose.getUserData() is None" ) );

            loose->enable();
            EXPECT_FALSE( loose->isActivate() );

            run( "loose.setAOI(area)\n" );
            // Once an area is set, activating the trigger by hand succeeds.
            EXPECT_TRUE( loose->activate() );
            EXPECT_TRUE( loose->isActivate() );

            // None takes the area away: the trigger leaves the one it joined and stays out.
            run( "loose.setAOI(None)\n" );
            loose->disable();
            EXPECT_TRUE( check( "loose.getAOI() is None" ) );
            loose->enable();
            EXPECT_FALSE( loose->isActivate() );
        }

        TEST_F( TriggerTest, LeavingTriggerIsReportedAtOnceAndRejoiningMakesANewActor )
        {
            this->activePair();
            EXPECT_EQ( "'a+b b+a'", journal() );

            // The triggers that held it hear it leave during the deactivation; it hears nothing.
            b->disable();
            EXPECT_EQ( "'a-b'", journal() );

            // Enabled again, the pair needs two frames to meet, and both report an entry.
            b->enable();
            this->frames( 2 );
            EXPECT_EQ( "'a+b b+a'", journal() );
        }

        TEST_F( TriggerTest, DestroyedActiveTriggerLeavesFirst )
        {
            this->activePair();
            journal();

            // b is taken out of triggers first so that TearDown does not destroy it a second time.
            triggers.erase( std::find( triggers.begin(), triggers.end(), b ) );
            b->destroy();

            // a hears b leave inside destroy itself, before any frame runs.
            EXPECT_EQ( "'a-b'", journal() );

            environment.frame( 16.f );
            EXPECT_EQ( "''", journal() );
        }

        TEST_F( TriggerTest, RemovingTheAreaOrChangingItWhileActiveIsSafe )
        {
            this->activePair();

            // b is given another area while active: it leaves through the one it joined.
            run( "other = createAOI()\nb.setAOI(other)\n" );
            b->disable();
            // The journal was not read after activePair, so it holds both entries followed by a's
            // leave.
            EXPECT_EQ( "'a+b b+a a-b'", journal() );

            b->enable();

            // The area goes while a is in it: nobody hears anything, and a leaves quietly.
            run( "removeAOI(area)\nremoveAOI(area)\nremoveAOI(None)\n" );
            environment.frame( 16.f );
            a->disable();
            EXPECT_EQ( "''", journal() );

            // A removed area takes nobody in.
            a->enable();
            EXPECT_FALSE( a->isActivate() );
            // The trigger still reports its area even though that area no longer takes it in.
            EXPECT_TRUE( check( "a.getAOI() is not None" ) );

            run( "removeAOI(other)\n" );
        }

        TEST_F( TriggerTest, HandlerThatReturnsAValueIsLoggedAndCounted )
        {
            a = this->trigger( "a", 0.f, 0.f, 10.f );
            // b lies at distance 3, inside a's radius 10. b's radius 1 does not reach a, so only
            // a's enter handler runs.
            b = this->trigger( "b", 3.f, 0.f, 1.f );

            // loud replaces only a's enter handler: the leave handler from events still reports
            // 'a-b' below.
            run( "def loud(me, other):\n    calls.append('loud')\n    return 5\na.setEventListener(onTriggerEnter=loud)\n" );

            a->enable();
            b->enable();
            this->frames( 2 );

            EXPECT_EQ( "'loud'", journal() );
            EXPECT_TRUE( logger.contains( LM_ERROR, "must return 'None', but return '5'" ) ) << logger.text();

            // b takes its new place at its own turn: a sees it there one update later.
            run( "b.setLocalPosition(vec3f(50, 0, 0))\n" );
            this->frames( 2 );
            EXPECT_EQ( "'a-b'", journal() );
        }
    }
}
