/*
 * Tests MousePickerSystem on a scene of TestHotSpot traps under one root node, seen through an
 * orthogonal 100 by 100 test camera and a test viewport, with every callback a trap receives
 * written to a shared journal. Each test adds traps with spot(), drives the picker through hover,
 * button, move, wheel and key calls, and compares the journal with expected lines such as
 * "upper.enter" or "upper.button (50,50)". The constructor clears the journal, and take() returns
 * it and empties it, so each expectation sees only what happened since the previous take(). Traps
 * added later are drawn above earlier ones, so expected lists name them first.
 */
#include "Scene/MousePickerSystem/MousePickerSystem.h"
#include "Scene/RenderCamera/RenderCamera.h"
#include "Support/Scene/TestCamera.h"
#include "Support/Scene/TestHotSpot.h"

#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Render/RenderViewportInterface.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Journal entries, in the order the traps received their callbacks.
        typedef std::vector<std::string> Lines;

        InputServiceInterface * testInputService()
        {
            // The function-local static creates and initializes the input service on the first
            // call only, so every fixture shares one instance; a cursor position set by one test
            // stays for the next, which is why the last test puts it back at (0,0).
            static InputServiceInterface * s_service = []()
            {
                InputServiceInterface * service = TestServices::get().add<InputServiceInterface>( &serviceCreateInputService );
                service->initialize();
                return service;
            }();

            return s_service;
        }

        // Viewport handed to the picker; it only returns a default-constructed Viewport member.
        class TestViewport
            : public RenderViewportInterface
        {
        public:
            const Viewport & getViewport() const override
            {
                return m_viewport;
            }

        private:
            Viewport m_viewport;
        };

        class MousePickerSystemTest
            : public testing::Test
        {
        protected:
            MousePickerSystemTest()
                : picker( TestServices::get().provider() )
                , arrow( makeTestArrow() )
            {
                // The constructor body runs after the picker member is built, so the input service
                // is only guaranteed to exist from here on.
                testInputService();
                // With a 100 by 100 camera a window point of (0.5,0.5) reaches traps as (50,50),
                // the coordinates seen in the journal lines.
                initOrthogonalTestCamera( camera, 100.f, 100.f );
                // Clearing here keeps lines left by an earlier test out of this one, since the
                // journal is shared.
                TestHotSpot::journal().clear();

                // Root of every trap the tests add; it is never joined to the picker, so it never
                // appears in the journal.
                scene = TestHotSpot::make( "scene" );
                picker.setScene( scene );
                picker.setArrow( arrow );
                picker.setRenderCamera( &camera );
                picker.setRenderViewport( &viewport );
            }

            ~MousePickerSystemTest() override
            {
                scene->destroy();
                arrow->destroy();
            }

            // A trap under the scene, drawn above the ones added before it.
            TestHotSpot * spot( const char * _name, bool _join = true )
            {
                // Each call appends to the root, so the newest trap is the topmost one.
                TestHotSpot * node = TestHotSpot::make( _name );
                scene->addChildren( node );

                // Passing false leaves the trap unregistered, so a test can join it later or to
                // another picker.
                if( _join == true )
                {
                    node->join( &picker );
                }

                return node;
            }

            // Returns whether the picker reports the button event as handled; the default point is
            // the window centre.
            bool click( const mt::vec2f & _point = mt::vec2f( 0.5f, 0.5f ) )
            {
                return picker.handleMouseButtonEvent( 0, _point, 0, true );
            }

            static Lines take()
            {
                Lines lines;
                // Swapping empties the shared journal while handing back everything it held.
                lines.swap( TestHotSpot::journal() );
                return lines;
            }

        protected:
            MousePickerSystem picker;
            Arrow * arrow;
            RenderCamera camera;
            TestViewport viewport;
            TestHotSpot * scene;
        };

        // One row of the overlap table: the handle value given to the picker, what the upper trap
        // answers on enter and whether it takes events, the expected journal after hover and after
        // the click, and the click's expected return.
        struct OverlapCase
        {
            const char * what;
            bool handleValue;
            bool upperEnter;
            bool upperTakes;
            Lines hover;
            Lines click;
            bool result;
        };

        TEST_F( MousePickerSystemTest, OverlappingTrapsByEnterResultAndHandleValue )
        {
            // Row two traces how the handle value works: the upper takes its enter, yet both traps
            // are entered, and the click returns false although the upper took it. Row four is the
            // only one where the lower hears the button too.
            const OverlapCase cases[] = {
                {"the upper takes its enter and hides the lower", true, true, true,
                    {"upper.enter"}, {"upper.button (50,50)"}, true},
                {"without the handle value both are picked, and a taken event reads as not taken", false, true, true,
                    {"upper.enter", "lower.enter"}, {"upper.button (50,50)"}, false},
                {"an upper enter answering false lets the lower be picked", true, false, true,
                    {"upper.enter", "lower.enter"}, {"upper.button (50,50)"}, true},
                {"an event the upper leaves goes on to the lower", true, false, false,
                    {"upper.enter", "lower.enter"}, {"upper.button (50,50)", "lower.button (50,50)"}, true},
            };

            for( const OverlapCase & c : cases )
            {
                SCOPED_TRACE( c.what );

                // A picker per case keeps setHandleValue from reaching the fixture's picker; no
                // viewport is set on it, and every case still expects both traps to be picked.
                MousePickerSystem local( TestServices::get().provider() );
                local.setScene( scene );
                local.setArrow( arrow );
                local.setRenderCamera( &camera );
                local.setHandleValue( c.handleValue );

                // Made unjoined so they register with the local picker and not the fixture's.
                TestHotSpot * lower = spot( "lower", false );
                TestHotSpot * upper = spot( "upper", false );
                lower->join( &local );
                upper->join( &local );
                upper->enterResult = c.upperEnter;
                upper->takeEvents = c.upperTakes;

                local.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );
                EXPECT_EQ( c.hover, take() );

                EXPECT_EQ( c.result, local.handleMouseButtonEvent( 0, mt::vec2f( 0.5f, 0.5f ), 0, true ) );
                EXPECT_EQ( c.click, take() );

                // Leaving and destroying both traps before the next case starts it with an empty
                // local picker; take() drops the leave lines.
                lower->leave( &local );
                upper->leave( &local );
                take();
                upper->destroy();
                lower->destroy();
            }
        }

        TEST_F( MousePickerSystemTest, AnUpperTrapThatStartsToHideTheLowerOneSendsItLeave )
        {
            TestHotSpot * lower = spot( "lower" );
            TestHotSpot * upper = spot( "upper" );
            // The upper covers only the right half of the window, so at x 0.25 the lower is alone
            // and at x 0.75 both are under the cursor.
            upper->area = mt::box2f( mt::vec2f( 0.5f, 0.f ), mt::vec2f( 1.f, 1.f ) );

            picker.handleMousePosition( mt::vec2f( 0.25f, 0.5f ) );
            EXPECT_EQ( (Lines{"lower.enter"}), take() );

            picker.handleMousePosition( mt::vec2f( 0.75f, 0.5f ) );
            // The upper takes its enter at 0.75 and so hides the lower, which gets a leave right
            // after the upper's enter.
            EXPECT_EQ( (Lines{"upper.enter", "lower.leave"}), take() );

            // Staying over both changes nothing.
            picker.handleMousePosition( mt::vec2f( 0.8f, 0.5f ) );
            EXPECT_EQ( Lines{}, take() );

            picker.handleMouseLeave();
            EXPECT_EQ( (Lines{"upper.leave"}), take() );
            // The lower already heard its leave at 0.75, so the final mouse leave reaches only the
            // upper and the lower stays unpicked.
            EXPECT_EQ( false, lower->getPickerState()->picked );
        }

        TEST_F( MousePickerSystemTest, BlockLeavesEveryTrapAndStopsMouseEventsButNotKeys )
        {
            spot( "lower" );
            TestHotSpot * upper = spot( "upper" );
            TestHotSpot * away = spot( "away" );
            // The upper declines both enter and events, so the lower under it is picked and hears
            // keys; the away trap sits in the corner, off the cursor.
            upper->enterResult = false;
            upper->takeEvents = false;
            away->area = mt::box2f( mt::vec2f( 0.9f, 0.9f ), mt::vec2f( 1.f, 1.f ) );
            away->takeEvents = false;

            picker.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_EQ( (Lines{"upper.enter", "lower.enter"}), take() );

            // A key goes to traps not under the cursor too, from the top down.
            EXPECT_TRUE( picker.handleKeyEvent( mt::vec2f( 0.5f, 0.5f ), 65, 97, true, false ) );
            EXPECT_EQ( (Lines{"away.key 65", "upper.key 65", "lower.key 65"}), take() );

            // Once blocked, the next click returns false and sends a leave to each picked trap,
            // top first; the following move reaches nobody, yet keys still reach all three traps.
            picker.setBlock( true );
            EXPECT_FALSE( click() );
            EXPECT_EQ( (Lines{"upper.leave", "lower.leave"}), take() );
            EXPECT_FALSE( picker.handleMouseMove( 0, mt::vec2f( 0.5f, 0.5f ), 0.1f, 0.f ) );
            EXPECT_EQ( Lines{}, take() );

            EXPECT_TRUE( picker.handleKeyEvent( mt::vec2f( 0.5f, 0.5f ), 66, 98, true, false ) );
            EXPECT_EQ( (Lines{"away.key 66", "upper.key 66", "lower.key 66"}), take() );
        }

        TEST_F( MousePickerSystemTest, UnregisteringAPickedTrapSendsOneLeaveAndIdsAreNeverReused )
        {
            TestHotSpot * first = spot( "first" );
            TestHotSpot * second = spot( "second" );
            // The second declines its enter, so both traps are picked by the hover.
            second->enterResult = false;
            // Ids start at 1 and follow join order.
            EXPECT_EQ( 1u, first->getPickerState()->id );
            EXPECT_EQ( 2u, second->getPickerState()->id );

            picker.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );
            take();
            EXPECT_EQ( 2u, picker.getPickerTrapCount() );

            PickerTrapState * state = second->getPickerState();
            // Leaving and then unregistering the same state yields a single leave line.
            second->leave( &picker );
            picker.unregTrap( state );
            EXPECT_EQ( (Lines{"second.leave"}), take() );
            EXPECT_EQ( 1u, picker.getPickerTrapCount() );

            // Only the first is left, so it takes the click and the call returns true.
            EXPECT_TRUE( click() );
            EXPECT_EQ( (Lines{"first.button (50,50)"}), take() );

            // The update frees the dead state, so the second unregTrap that follows has nothing to
            // act on.
            picker.update();
            // Unregistering a state that is already freed is ignored.
            picker.unregTrap( state );
            EXPECT_EQ( Lines{}, take() );

            // Rejoining gives id 3, not the freed 2, because ids keep counting up.
            second->join( &picker );
            EXPECT_EQ( 3u, second->getPickerState()->id );
            EXPECT_EQ( 2u, picker.getPickerTrapCount() );
        }

        TEST_F( MousePickerSystemTest, StatesFreedAtAnUpdateComeBackFreshToTheTrapsThatJoinNext )
        {
            // More traps than one block of states holds, every one picked.
            std::vector<TestHotSpot *> spots;
            // 150 traps, each declining its enter, so a hover picks every one of them.
            for( int index = 0; index != 150; ++index )
            {
                spots.push_back( spot( "spot" ) );
                spots.back()->enterResult = false;
            }

            picker.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_EQ( 150u, take().size() );

            // Every even index leaves, 75 traps in all, giving 75 leave lines.
            for( std::size_t index = 0; index < spots.size(); index += 2 )
            {
                spots[index]->leave( &picker );
            }

            EXPECT_EQ( 75u, take().size() );

            // Frees the 75 dead states so the rejoining traps reuse them.
            picker.update();

            // The newcomers take the freed states: none may keep the picked mark of the trap
            // before, or it would never hear its enter.
            for( std::size_t index = 0; index < spots.size(); index += 2 )
            {
                spots[index]->join( &picker );
                EXPECT_FALSE( spots[index]->getPickerState()->picked );
                EXPECT_FALSE( spots[index]->getPickerState()->dead );
                // Ids keep growing, so every new id is above the 150 handed out first.
                EXPECT_LT( 150u, spots[index]->getPickerState()->id );
            }

            picker.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_EQ( (Lines( 75, "spot.enter" )), take() );
            // 75 traps that stayed plus 75 that rejoined.
            EXPECT_EQ( 150u, picker.getPickerTrapCount() );
        }

        TEST_F( MousePickerSystemTest, PointsOutsideTheWindowAndMissingPartsTouchNoTrap )
        {
            TestHotSpot * hotspot = spot( "hotspot" );
            // The area spans (-1,-1) to (2,2), far past the window, so only the point's position
            // decides whether the trap is reached.
            hotspot->area = mt::box2f( mt::vec2f( -1.f, -1.f ), mt::vec2f( 2.f, 2.f ) );

            const struct
            {
                mt::vec2f point;
                bool inside;
            } points[] = {
                {mt::vec2f( 1.f, 1.f ), true},
                {mt::vec2f( 0.f, 0.f ), true},
                {mt::vec2f( 1.0001f, 0.5f ), false},
                {mt::vec2f( 0.5f, 1.0001f ), false},
                {mt::vec2f( -0.0001f, 0.5f ), false},
            };

            for( const auto & p : points )
            {
                SCOPED_TRACE( testPointText( p.point ) );

                // A leave before each point makes every row start with no trap picked.
                picker.handleMouseLeave();
                take();

                EXPECT_EQ( p.inside, click( p.point ) );
                EXPECT_EQ( p.inside, picker.handleMouseWheel( 0, p.point, 1 ) );
                EXPECT_EQ( p.inside, picker.handleKeyEvent( p.point, 1, 1, true, false ) );
                // Something was logged exactly when the point is inside the window.
                EXPECT_EQ( p.inside, take().empty() == false );

                TVectorPickerTraps traps;
                EXPECT_EQ( p.inside, picker.pickTraps( p.point, traps ) );
            }

            picker.handleMouseLeave();
            take();

            // Without a camera, clicks and keys do nothing and return false; the camera is
            // restored for the later checks.
            picker.setRenderCamera( nullptr );
            EXPECT_FALSE( click() );
            EXPECT_FALSE( picker.handleKeyEvent( mt::vec2f( 0.5f, 0.5f ), 1, 1, true, false ) );
            EXPECT_EQ( Lines{}, take() );
            picker.setRenderCamera( &camera );

            picker.setArrow( nullptr );
            EXPECT_FALSE( click() );
            picker.setArrow( arrow );

            // Without a scene a click returns false and even a mouse leave logs nothing.
            picker.setScene( nullptr );
            EXPECT_FALSE( click() );
            picker.handleMouseLeave();
            EXPECT_EQ( Lines{}, take() );
        }

        TEST_F( MousePickerSystemTest, EventsReachTrapsInTheWorldThroughTheArrow )
        {
            TestHotSpot * hotspot = spot( "hotspot" );
            // The trap does not take events, so every call returns false while the trap still logs
            // each one.
            hotspot->takeEvents = false;
            // The arrow's click offset is added to the picked point: (0.5,0.25) maps to (50,25),
            // plus (1,2) gives the (51,27) in the journal.
            arrow->setOffsetClick( mt::vec2f( 1.f, 2.f ) );

            EXPECT_FALSE( picker.handleMouseButtonEventBegin( 3, mt::vec2f( 0.5f, 0.25f ), 1, true ) );
            EXPECT_FALSE( picker.handleMouseButtonEventEnd( 3, mt::vec2f( 0.5f, 0.25f ), 1, false ) );
            // The move delta is scaled by the camera but not offset: (0.25,-0.5) becomes (25,-50).
            EXPECT_FALSE( picker.handleMouseMove( 3, mt::vec2f( 0.5f, 0.25f ), 0.25f, -0.5f ) );
            EXPECT_FALSE( picker.handleMouseWheel( 3, mt::vec2f( 0.5f, 0.25f ), -2 ) );

            // The enter comes first because the first event's hover picks the trap; the wheel
            // value -2 arrives unchanged.
            EXPECT_EQ( (Lines{"hotspot.enter", "hotspot.begin (51,27)", "hotspot.end (51,27)", "hotspot.move (51,27) (25,-50)", "hotspot.wheel (51,27) -2"}), take() );
        }

        TEST_F( MousePickerSystemTest, EachTrapIsPickedThroughTheViewportAndCameraInEffectAtItsNode )
        {
            RenderCamera ownCamera;
            TestViewport ownViewport;

            TestHotSpot * group = spot( "group", false );
            // The group's camera is inherited by the inner trap, which adds its own viewport;
            // outer has neither and uses the picker's camera and viewport.
            group->setRenderCamera( &ownCamera );
            TestHotSpot * inner = TestHotSpot::make( "inner" );
            group->addChildren( inner );
            inner->setRenderViewport( &ownViewport );
            inner->join( &picker );
            TestHotSpot * outer = spot( "outer" );

            picker.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );

            EXPECT_EQ( &ownCamera, inner->lastCamera );
            EXPECT_EQ( &ownViewport, inner->lastViewport );
            EXPECT_EQ( &camera, outer->lastCamera );
            EXPECT_EQ( &viewport, outer->lastViewport );
            EXPECT_EQ( (Lines{"outer.enter"}), take() ) << "the later sibling is drawn on top of the group";
        }

        TEST_F( MousePickerSystemTest, TrapsChangingThePickerDuringAnEventKeepTheWalkSound )
        {
            TestHotSpot * lower = spot( "lower" );
            TestHotSpot * upper = spot( "upper" );
            // Made unjoined so the upper's handler can join it in the middle of the click.
            TestHotSpot * late = spot( "late", false );
            upper->enterResult = false;
            // The upper declines enter and events, so without the action the lower would be
            // reached next.
            upper->takeEvents = false;

            // The upper unregisters the lower and registers another trap while the click runs.
            upper->action = [&]( TestHotSpot * )
            {
                upper->action = nullptr;
                lower->leave( &picker );
                late->join( &picker );
                picker.updateTraps();
            };

            // The nested pass sees the new trap on top, which hides the upper one; the lower
            // one is dead and hears nothing.
            EXPECT_FALSE( click() );
            // The first click returns false: late takes its enter on top and hides the upper, and
            // the lower gets no line at all.
            EXPECT_EQ( (Lines{"upper.enter", "late.enter", "upper.leave"}), take() );

            EXPECT_TRUE( click() );
            EXPECT_EQ( (Lines{"late.button (50,50)"}), take() );
            // The upper and late remain; the lower's state went away with its leave and the
            // updateTraps call.
            EXPECT_EQ( 2u, picker.getPickerTrapCount() );
        }

        TEST_F( MousePickerSystemTest, ATrapPickedByAPassNestedInAnEventStillHearsIt )
        {
            TestHotSpot * lower = spot( "lower" );
            TestHotSpot * upper = spot( "upper" );
            // The lower starts at (2,2) to (3,3), off the cursor, so the first hover enters only
            // the upper.
            lower->area = mt::box2f( mt::vec2f( 2.f, 2.f ), mt::vec2f( 3.f, 3.f ) );
            upper->enterResult = false;
            upper->takeEvents = false;

            picker.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_EQ( (Lines{"upper.enter"}), take() );

            // The upper button handler brings the lower trap under the cursor and hovers again:
            // the click goes on down to the trap that hover picked.
            upper->action = [&]( TestHotSpot * )
            {
                upper->action = nullptr;
                lower->area = mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 1.f, 1.f ) );
                picker.handleMousePosition( mt::vec2f( 0.5f, 0.5f ) );
            };
            EXPECT_TRUE( click() );
            // The upper hears the button, the nested hover enters the lower, and the click then
            // reaches the lower, which takes it and makes the call return true.
            EXPECT_EQ( (Lines{"upper.button (50,50)", "lower.enter", "lower.button (50,50)"}), take() );
        }

        TEST_F( MousePickerSystemTest, AHandlerThatTakesTheArrowAwayEndsTheWalk )
        {
            TestHotSpot * lower = spot( "lower" );
            TestHotSpot * upper = spot( "upper" );
            upper->enterResult = false;
            upper->takeEvents = false;

            // From the enter, during the hover pass of the click.
            upper->action = [&]( TestHotSpot * )
            {
                upper->action = nullptr;
                picker.setArrow( nullptr );
            };
            // Removing the arrow inside the upper's enter ends the hover before the lower, so the
            // click returns false and logs only that enter.
            EXPECT_FALSE( click() );
            EXPECT_EQ( (Lines{"upper.enter"}), take() );

            // From the button handler of the upper trap.
            picker.setArrow( arrow );
            upper->action = [&]( TestHotSpot * )
            {
                upper->action = nullptr;
                picker.setArrow( nullptr );
            };
            // The upper was already picked, so its next callback is the move; the hover first
            // enters the lower, then the arrow goes away in the upper's move handler and the lower
            // hears no move.
            EXPECT_FALSE( picker.handleMouseMove( 0, mt::vec2f( 0.5f, 0.5f ), 0.1f, 0.1f ) );
            EXPECT_EQ( (Lines{"lower.enter", "upper.move (50,50) (10,10)"}), take() );
            // The lower stays picked though the walk stopped before its move.
            EXPECT_TRUE( lower->getPickerState()->picked );
        }

        TEST_F( MousePickerSystemTest, TheTrapsFollowEveryChangeOfTheSceneBetweenEvents )
        {
            TestHotSpot * lower = spot( "lower" );
            TestHotSpot * upper = spot( "upper" );
            // Both decline enter, so pickTraps lists both whenever they are under the point.
            lower->enterResult = false;
            upper->enterResult = false;

            // Returns pickTraps' list for the centre, topmost first, and checks it reports a hit.
            auto picked = [this]()
            {
                TVectorPickerTraps traps;
                EXPECT_TRUE( picker.pickTraps( mt::vec2f( 0.5f, 0.5f ), traps ) );
                return traps;
            };

            EXPECT_EQ( (TVectorPickerTraps{upper, lower}), picked() );

            // Reordered, taken out, put back, a trap joined and one left.
            scene->addChildrenFront( upper );
            EXPECT_EQ( (TVectorPickerTraps{lower, upper}), picked() );

            lower->removeFromParent();
            EXPECT_EQ( (TVectorPickerTraps{upper}), picked() );

            // Appending the lower again puts it on top.
            scene->addChildren( lower );
            EXPECT_EQ( (TVectorPickerTraps{lower, upper}), picked() );

            TestHotSpot * late = spot( "late", false );
            late->enterResult = false;
            // A trap in the scene but not joined is not listed until it joins.
            EXPECT_EQ( (TVectorPickerTraps{lower, upper}), picked() );
            late->join( &picker );
            EXPECT_EQ( (TVectorPickerTraps{late, lower, upper}), picked() );
            lower->leave( &picker );
            // The lower leaves, and after the update it is no longer listed.
            picker.update();
            EXPECT_EQ( (TVectorPickerTraps{late, upper}), picked() );

            // A viewport or camera set on a node, and the picker's own.
            TestViewport other;
            // A viewport set on a node replaces the picker's for that trap on the next pass.
            upper->setRenderViewport( &other );
            picked();
            EXPECT_EQ( &other, upper->lastViewport );

            RenderCamera camera2;
            initOrthogonalTestCamera( camera2, 100.f, 100.f );
            // A new picker camera is used by traps without their own from the next pass on.
            picker.setRenderCamera( &camera2 );
            picked();
            EXPECT_EQ( &camera2, late->lastCamera );
            picker.setRenderCamera( &camera );
        }

        TEST_F( MousePickerSystemTest, WhatHappensBetweenTwoMovesIsSeenByTheSecond )
        {
            TestHotSpot * lower = spot( "lower" );
            TestHotSpot * away = spot( "away" );
            away->area = mt::box2f( mt::vec2f( 0.9f, 0.9f ), mt::vec2f( 1.f, 1.f ) );

            auto move = [&]()
            {
                picker.handleMouseMove( 0, mt::vec2f( 0.5f, 0.5f ), 0.f, 0.f );
            };

            // The first move hovers and enters the lower before its move; a second move only
            // moves.
            move();
            EXPECT_EQ( (Lines{"lower.enter", "lower.move (50,50) (0,0)"}), take() );
            move();
            EXPECT_EQ( (Lines{"lower.move (50,50) (0,0)"}), take() );

            // A pass over a copy of the entries, away from where the moves go.
            TVectorPickerTraps traps;
            // pickTraps at the corner is itself a hover pass: the away trap takes its enter and
            // the lower leaves.
            EXPECT_TRUE( picker.pickTraps( mt::vec2f( 0.95f, 0.95f ), traps ) );
            EXPECT_EQ( (Lines{"away.enter", "lower.leave"}), take() );
            move();
            // The next move hovers at the centre again, so the away trap leaves and the lower
            // enters once more.
            EXPECT_EQ( (Lines{"away.leave", "lower.enter", "lower.move (50,50) (0,0)"}), take() );

            picker.handleMouseLeave();
            EXPECT_EQ( (Lines{"lower.leave"}), take() );
            move();
            EXPECT_EQ( (Lines{"lower.enter", "lower.move (50,50) (0,0)"}), take() );

            // A blocked move only sends the leave, and unblocking makes the next move enter again.
            picker.setBlock( true );
            move();
            EXPECT_EQ( (Lines{"lower.leave"}), take() );
            picker.setBlock( false );
            move();
            EXPECT_EQ( (Lines{"lower.enter", "lower.move (50,50) (0,0)"}), take() );

            // A trap that keeps its state after it was unregistered is neither asked nor told.
            PickerTrapState * state = lower->getPickerState();
            // Unregistering while the lower keeps its state pointer sends the leave at once.
            picker.unregTrap( state );
            EXPECT_EQ( (Lines{"lower.leave"}), take() );
            // Cleared so the check after the moves shows whether the picker still asked this trap.
            lower->lastCamera = nullptr;
            move();
            move();
            EXPECT_EQ( Lines{}, take() );
            EXPECT_EQ( nullptr, lower->lastCamera );
            EXPECT_FALSE( state->picked );
        }

        TEST_F( MousePickerSystemTest, PickTrapsListsTheTrapsUnderThePointTopMostFirst )
        {
            TestHotSpot * lower = spot( "lower" );
            TestHotSpot * away = spot( "away" );
            TestHotSpot * upper = spot( "upper" );
            upper->enterResult = false;
            // The upper declines enter so the lower below it is listed too; the away trap in the
            // corner is not under the point.
            away->area = mt::box2f( mt::vec2f( 0.9f, 0.9f ), mt::vec2f( 1.f, 1.f ) );

            TVectorPickerTraps traps;
            EXPECT_TRUE( picker.pickTraps( mt::vec2f( 0.5f, 0.5f ), traps ) );
            EXPECT_EQ( (TVectorPickerTraps{upper, lower}), traps );

            // The hover pass of updateTraps runs at the input service's cursor.
            take();
            testInputService()->setCursorPosition( mt::vec2f( 0.95f, 0.95f ) );
            picker.updateTraps();
            // At the corner the upper is still picked and declines, the away trap takes its enter
            // and so the lower leaves; the upper stays picked and logs no line.
            EXPECT_EQ( (Lines{"away.enter", "lower.leave"}), take() );
            // The shared input service keeps its cursor across tests, so it is put back here.
            testInputService()->setCursorPosition( mt::vec2f( 0.f, 0.f ) );
        }
    }
}
