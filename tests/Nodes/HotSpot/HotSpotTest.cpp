/*
 * Checks HotSpot's polygon area and how it reacts. setPolygon closes each ring and sets its
 * direction. Point and polygon tests count edges as inside, leave holes out, and are inverted by
 * setOutward. The area follows the node's transform and its parent's. Script handlers answer or
 * fall back to defaults. The hot spot leaves and rejoins the picker on hide, freeze and disable.
 * Picking goes through the layer and the arrow's click mode. A debug outline is drawn. Hot spots
 * made by spot() sit in the fixture's layer and so in its picker; those made by looseSpot() belong
 * to no scene and are destroyed in TearDown.
 */
#include "Support/Nodes/NodesFixture.h"
#include "Support/Nodes/TestResources.h"

#include "Nodes/Arrow/Arrow.h"
#include "Nodes/HotSpot/HotSpot.h"

#include "Scene/Player/Player.h"
#include "Scene/Scene/Scene.h"

#include "Interface/Input/PickerTrapState.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        class HotSpotTest
            : public PickingFixture
        {
        protected:
            void TearDown() override
            {
                // Loose nodes are in no layer, so the test destroys them itself before the
                // fixture's own teardown.
                for( Node * node : loose )
                {
                    node->destroy();
                }

                PickingFixture::TearDown();
            }

            // A hot spot over the polygon, in the scene's layer and so in the picker.
            HotSpot * spot( const char * _polygon, const char * _name = "Spot" )
            {
                // Adding it to the fixture's layer is what puts it in the picker once it is
                // active.
                HotSpot * hotspot = env->create<HotSpot>( "HotSpot", _name );
                hotspot->setPolygon( testPolygon( _polygon ) );
                layer->addChildren( hotspot );

                return hotspot;
            }

            // A hot spot outside every scene, which the test destroys.
            HotSpot * looseSpot( const char * _polygon )
            {
                HotSpot * hotspot = env->create<HotSpot>( "HotSpot", "Loose" );
                hotspot->setPolygon( testPolygon( _polygon ) );
                // Kept in loose so TearDown destroys it.
                loose.push_back( hotspot );

                return hotspot;
            }

            // Registers handlers that write to the script journal; those in _answers answer
            // with the given object, the others return None.
            void listen( HotSpot * _hotspot, std::initializer_list<const char *> _events, std::initializer_list<std::pair<const char *, ScriptObject *>> _answers = {} )
            {
                ScriptObject * kwds = script->dict();

                for( const char * event : _events )
                {
                    // Each handler writes "<event>(<arguments>)" to the script journal, which the
                    // tests compare line by line.
                    script->setItem( kwds, event, script->handler( event ) );
                }

                for( const auto & answer : _answers )
                {
                    // An answering handler also writes to the journal, and then returns the given
                    // object as its result.
                    script->setItem( kwds, answer.first, script->answer( answer.first, answer.second ) );
                }

                _hotspot->setEventListener( kwds );

                // The test gives up its own reference to the dict once setEventListener has been
                // handed it.
                script->decref( kwds );
            }

            std::vector<Node *> loose;
        };

        // Given rings are stored closed and turned. "0 0, 1 0, 0 1" is reversed to "0 0, 0 1, 1 0"
        // and closed with "0 0". The second case already runs that way, so it is only closed. The
        // third is already closed and stays as it is. A hole runs the other way from the outer
        // ring: "3 3, 3 6, 6 6, 6 3" becomes "3 3, 6 3, 6 6, 3 6, 3 3". An empty text gives an
        // empty polygon.
        TEST_F( HotSpotTest, SetPolygonClosesEachRingAndTurnsItClockwise )
        {
            const struct
            {
                const char * given;
                const char * stored;
            } cases[] = {
                {"0 0, 1 0, 0 1", "0 0, 0 1, 1 0, 0 0"},
                {"0 0, 0 1, 1 0", "0 0, 0 1, 1 0, 0 0"},
                {"0 0, 0 1, 1 0, 0 0", "0 0, 0 1, 1 0, 0 0"},
                // Within the float tolerance the ring counts as closed already.
                {"0 0, 0 1, 1 0, 0.00000001 0", "0 0, 0 1, 1 0, 1e-08 0"},
                // Too short to close or turn.
                {"0 0, 1 1", "0 0, 1 1"},
                // Holes turn the other way.
                {"0 0, 0 9, 9 9, 9 0 | 3 3, 3 6, 6 6, 6 3", "0 0, 0 9, 9 9, 9 0, 0 0 | 3 3, 6 3, 6 6, 3 6, 3 3"},
                {"", ""},
            };

            for( const auto & c : cases )
            {
                SCOPED_TRACE( c.given );

                HotSpot * hotspot = looseSpot( c.given );

                EXPECT_EQ( c.stored, testPolygonText( hotspot->getPolygon() ) );
            }
        }

        // The square and the ring share the outer square from 0 to 10; the ring has a hole from 3
        // to 7. (5, 5) lies in the hole, so only the square holds it. Points on an edge or corner,
        // such as (10, 5), (0, 0) and (3, 5) on the hole's edge, count as inside both. (10.0001,
        // 5) is already outside.
        TEST_F( HotSpotTest, PointTestsCountTheEdgeAndLeaveHolesOut )
        {
            HotSpot * square = looseSpot( "0 0, 10 0, 10 10, 0 10" );
            HotSpot * ring = looseSpot( "0 0, 10 0, 10 10, 0 10 | 3 3, 7 3, 7 7, 3 7" );

            const struct
            {
                float x;
                float y;
                bool square;
                bool ring;
            } cases[] = {
                {5.f, 5.f, true, false},
                {10.f, 5.f, true, true},
                {0.f, 0.f, true, true},
                {1.f, 1.f, true, true},
                {3.f, 5.f, true, true},
                {10.0001f, 5.f, false, false},
                {-1.f, 5.f, false, false},
                {5.f, 11.f, false, false},
            };

            // Each case runs twice, the second time with outward set on both hot spots.
            for( bool outward : {false, true} )
            {
                square->setOutward( outward );
                ring->setOutward( outward );

                for( const auto & c : cases )
                {
                    SCOPED_TRACE( testing::Message() << c.x << " " << c.y << " outward " << outward );

                    // With outward set, every answer is inverted, hence the comparison with
                    // c.square != outward.
                    EXPECT_EQ( c.square != outward, square->testPoint( mt::vec2f( c.x, c.y ) ) );
                    EXPECT_EQ( c.ring != outward, ring->testPoint( mt::vec2f( c.x, c.y ) ) );
                    // A plain hot spot tests the centre only, whatever the radius.
                    EXPECT_EQ( c.square != outward, square->testRadius( mt::vec2f( c.x, c.y ), 100.f ) );
                }
            }

            // The holes stay in the local polygon and follow it into the world.
            EXPECT_EQ( "0 0, 0 10, 10 10, 10 0, 0 0 | 3 3, 7 3, 7 7, 3 7, 3 3", testPolygonText( ring->getPolygon() ) );
            // Moving the node 100 along x shifts the world polygon by 100, holes included, while
            // getPolygon keeps the local coordinates.
            ring->setLocalPosition( mt::vec3f( 100.f, 0.f, 0.f ) );
            EXPECT_EQ( "100 0, 100 10, 110 10, 110 0, 100 0 | 103 3, 107 3, 107 7, 103 7, 103 3", testPolygonText( ring->getPolygonWM() ) );
        }

        // After the move to (100, 50), local (5, 5) is world (105, 55). Scale -2 along x maps
        // local x 0..10 to world 100..80, so the area spans x 80..100. The parent's move of 100
        // along y then brings it to y 150..160.
        TEST_F( HotSpotTest, TheAreaFollowsTheNodeAndClearingEmptiesIt )
        {
            HotSpot * hotspot = looseSpot( "0 0, 10 0, 10 10, 0 10" );

            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 5.f, 5.f ) ) );

            hotspot->setLocalPosition( mt::vec3f( 100.f, 50.f, 0.f ) );
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 5.f, 5.f ) ) );
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 105.f, 55.f ) ) );

            // Mirrored, the ring turns the other way round and still bounds the same area.
            hotspot->setScale( mt::vec3f( -2.f, 1.f, 1.f ) );
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 85.f, 55.f ) ) );
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 105.f, 55.f ) ) );
            // A 2 x 2 arrow square centred at (85, 55) overlaps the mirrored area.
            EXPECT_TRUE( hotspot->testPolygon( mt::vec2f( 85.f, 55.f ), testPolygon( "-1 -1, -1 1, 1 1, 1 -1, -1 -1" ) ) );

            // A parent's move reaches the child's area.
            HotSpot * parent = looseSpot( "" );
            // The hot spot becomes the parent's child. It is erased from loose (it was pushed
            // first) so that TearDown does not destroy it on its own.
            parent->addChildren( hotspot );
            loose.erase( loose.begin() );
            parent->setLocalPosition( mt::vec3f( 0.f, 100.f, 0.f ) );
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 85.f, 155.f ) ) );

            // The box is the world bounds of the mirrored, moved area: x 80..100, y 150..160.
            const mt::box2f & box = hotspot->getBoundingBox();
            EXPECT_EQ( 80.f, box.minimum.x );
            EXPECT_EQ( 150.f, box.minimum.y );
            EXPECT_EQ( 100.f, box.maximum.x );
            EXPECT_EQ( 160.f, box.maximum.y );

            // With its points cleared, the hot spot holds nothing. With outward set, it then holds
            // everything, for points and polygons alike.
            hotspot->clearPoints();
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 85.f, 155.f ) ) );
            hotspot->setOutward( true );
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 85.f, 155.f ) ) );
            EXPECT_TRUE( hotspot->testPolygon( mt::vec2f( 85.f, 155.f ), testPolygon( "-1 -1, -1 1, 1 1, 1 -1, -1 -1" ) ) );

            // Without points the box is the node's world position.
            const mt::box2f & empty = hotspot->getBoundingBox();
            // (100, 150) is the node's world position: local (100, 50) plus the parent's 100 along
            // y.
            EXPECT_EQ( 100.f, empty.minimum.x );
            EXPECT_EQ( 150.f, empty.maximum.y );
        }

        // The arrow polygon is placed at (x, y). A 2 x 2 square at (10, 1) crosses the right edge.
        // At (11, 11) it spans 10..12 and touches the corner (10, 10). At (12, 1) it spans 11..13
        // and misses. At (5, 5) it spans 4..6, inside the hole from 3 to 7, so it misses. The 40 x
        // 40 square covers the whole area. An empty arrow polygon never hits.
        TEST_F( HotSpotTest, PolygonTestsCrossTouchAndContain )
        {
            HotSpot * hotspot = looseSpot( "0 0, 10 0, 10 10, 0 10 | 3 3, 7 3, 7 7, 3 7" );

            const struct
            {
                const char * what;
                float x;
                float y;
                const char * arrow;
                bool result;
            } cases[] = {
                {"crossing an edge", 10.f, 1.f, "-1 -1, -1 1, 1 1, 1 -1, -1 -1", true},
                {"touching a corner", 11.f, 11.f, "-1 -1, -1 1, 1 1, 1 -1, -1 -1", true},
                {"beside it", 12.f, 1.f, "-1 -1, -1 1, 1 1, 1 -1, -1 -1", false},
                {"inside the ring", 1.5f, 1.5f, "-1 -1, -1 1, 1 1, 1 -1, -1 -1", true},
                {"around the whole area", 5.f, 5.f, "-20 -20, -20 20, 20 20, 20 -20, -20 -20", true},
                {"inside the hole", 5.f, 5.f, "-1 -1, -1 1, 1 1, 1 -1, -1 -1", false},
                {"no arrow polygon", 5.f, 1.f, "", false},
            };

            for( const auto & c : cases )
            {
                SCOPED_TRACE( c.what );

                Polygon arrow = testPolygon( c.arrow );

                // Outward inverts each result, including the empty arrow, which then hits.
                hotspot->setOutward( false );
                EXPECT_EQ( c.result, hotspot->testPolygon( mt::vec2f( c.x, c.y ), arrow ) );

                hotspot->setOutward( true );
                EXPECT_EQ( !c.result, hotspot->testPolygon( mt::vec2f( c.x, c.y ), arrow ) );
            }
        }

        // Points of NaN and infinity, and rings that cross themselves (a bow tie), must give some
        // answer without failing. The results themselves are not checked.
        TEST_F( HotSpotTest, PolygonsOfNoNumbersOrCrossingThemselvesAnswerWithoutFailing )
        {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            const float inf = std::numeric_limits<float>::infinity();

            Polygon odd;
            odd.outer() = {mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, nan ), mt::vec2f( 10.f, inf ), mt::vec2f( 10.f, 0.f )};

            HotSpot * hotspot = looseSpot( "" );
            hotspot->setPolygon( odd );

            Polygon bowTie = testPolygon( "0 0, 10 10, 10 0, 0 10, 0 0" );

            // Whatever they answer, they answer.
            hotspot->testPoint( mt::vec2f( 5.f, 5.f ) );
            // A NaN query point against a polygon that itself holds NaN and infinity.
            hotspot->testPoint( mt::vec2f( nan, 5.f ) );
            hotspot->testPolygon( mt::vec2f( 5.f, 5.f ), bowTie );

            HotSpot * crossed = looseSpot( "0 0, 10 10, 10 0, 0 10" );
            crossed->testPoint( mt::vec2f( 5.f, 5.f ) );
            crossed->testPolygon( mt::vec2f( 5.f, 5.f ), bowTie );

            SUCCEED();
        }

        // Without listeners, button, key and wheel events are not taken, while move and enter are.
        // Enter changes the debug colour and leave sets it back. setDefaultHandle(false) turns the
        // move and enter defaults to false. With a listener, a script answer that converts to a
        // bool decides: false gives false, 1 and 0.5 give true. None or a failing handler leaves
        // the default.
        TEST_F( HotSpotTest, HandlersAnswerWithTheScriptOrTheirDefaults )
        {
            HotSpot * hotspot = looseSpot( "0 0, 10 0, 10 10, 0 10" );
            mt::vec2f point( 1.5f, 2.5f );

            // Without listeners: button, key and wheel are not taken, move and enter are.
            EXPECT_FALSE( hotspot->handleMouseButtonEvent( 0, point, 0, true ) );
            EXPECT_FALSE( hotspot->handleKeyEvent( point, 65, 97, true, false ) );
            EXPECT_FALSE( hotspot->handleMouseWheel( 0, point, 1 ) );
            EXPECT_TRUE( hotspot->handleMouseMove( 0, point, 1.f, 1.f ) );
            EXPECT_TRUE( hotspot->onHandleMouseEnter( point ) );
            EXPECT_EQ( 0xFFFF0000u, hotspot->getDebugColor() );
            hotspot->onHandleMouseLeave();
            EXPECT_EQ( 0xFFFFFFFFu, hotspot->getDebugColor() );

            hotspot->setDefaultHandle( false );
            EXPECT_FALSE( hotspot->handleMouseMove( 0, point, 1.f, 1.f ) );
            EXPECT_FALSE( hotspot->onHandleMouseEnter( point ) );
            hotspot->setDefaultHandle( true );
            // The default answers above ran no script, so the journal is still empty.
            EXPECT_TRUE( journal().empty() );

            // The listed events only log and return None. The pairs answer with the given object,
            // so the results below show how each answer is read.
            listen( hotspot, {"onHandleMouseButtonEventBegin", "onHandleMouseButtonEventEnd", "onHandleMouseLeave"}, {
                {"onHandleMouseButtonEvent", script->boolean( false )},
                {"onHandleKeyEvent", script->integer( 1 )},
                {"onHandleMouseWheel", script->real( 0.5 )},
                {"onHandleMouseMove", script->none()},
                {"onHandleMouseEnter", script->boolean( false )},
            } );

            EXPECT_FALSE( hotspot->handleMouseButtonEvent( 3, point, 1, true ) );
            // The key handler's journal line puts the first key argument (65) before the point,
            // unlike the order of this call.
            EXPECT_TRUE( hotspot->handleKeyEvent( point, 65, 97, true, false ) );
            EXPECT_TRUE( hotspot->handleMouseWheel( 3, point, -2 ) );
            // None is no answer: the default stands.
            EXPECT_TRUE( hotspot->handleMouseMove( 3, point, 0.25f, -0.5f ) );
            EXPECT_FALSE( hotspot->onHandleMouseEnter( point ) );
            hotspot->onHandleMouseLeave();
            // Never taken, whatever the handler returns.
            EXPECT_FALSE( hotspot->handleMouseButtonEventBegin( 3, point, 1, true ) );
            EXPECT_FALSE( hotspot->handleMouseButtonEventEnd( 3, point, 1, false ) );

            Lines expected = {
                "onHandleMouseButtonEvent(<HotSpot object>, 3, 1.5, 2.5, 1, True)",
                "onHandleKeyEvent(<HotSpot object>, 65, 1.5, 2.5, 97, True, False)",
                "onHandleMouseWheel(<HotSpot object>, 3, 1.5, 2.5, -2)",
                "onHandleMouseMove(<HotSpot object>, 3, 1.5, 2.5, 0.25, -0.5)",
                "onHandleMouseEnter(<HotSpot object>, 1.5, 2.5)",
                "onHandleMouseLeave(<HotSpot object>)",
                "onHandleMouseButtonEventBegin(<HotSpot object>, 3, 1.5, 2.5, 1, True)",
                "onHandleMouseButtonEventEnd(<HotSpot object>, 3, 1.5, 2.5, 1, False)",
            };
            EXPECT_EQ( expected, journal() );
            // The None returned for mouse move is reported in the log as a wrong return type.
            EXPECT_TRUE( env->logger().contains( "'EVENT_MOUSE_MOVE' '<function onHandleMouseMove>' must return 'b', but return 'None'" ) );

            // A handler that fails gives the default as well.
            ScriptObject * kwds = script->dict();
            // An answer built with a null object stands for a handler that fails, and the move
            // event falls back to the default, whether true or false.
            script->setItem( kwds, "onHandleMouseMove", script->answer( "failing", nullptr ) );
            hotspot->setEventListener( kwds );
            script->decref( kwds );
            EXPECT_TRUE( hotspot->handleMouseMove( 3, point, 0.f, 0.f ) );
            hotspot->setDefaultHandle( false );
            EXPECT_FALSE( hotspot->handleMouseMove( 3, point, 0.f, 0.f ) );

            // A key present with None takes the listener away again.
            kwds = script->dict();
            // A None value under a key removes that handler from the listener.
            script->setItem( kwds, "onHandleMouseEnter", script->none() );
            hotspot->setEventListener( kwds );
            script->decref( kwds );
            hotspot->setDefaultHandle( true );
            // Reading the journal empties it, which the repeated checks in these tests rely on, so
            // the check below sees only what came after.
            journal();
            EXPECT_TRUE( hotspot->onHandleMouseEnter( point ) );
            EXPECT_TRUE( journal().empty() );
        }

        // The spot joined the picker on activation, before the listeners were set, so that join is
        // not in the journal. Each way out (hide, freeze, disable) and each way back adds one
        // onDeactivate or onActivate, four in all. The hide also empties the trap state and sets
        // the debug colour to 0.
        TEST_F( HotSpotTest, HideFreezeAndDeactivationEachLeaveThePickerOnce )
        {
            HotSpot * hotspot = spot( "0 0, 10 0, 10 10, 0 10" );
            listen( hotspot, {"onActivate", "onDeactivate"} );

            // Joined by the activation that came before the listeners.
            ASSERT_NE( nullptr, hotspot->getPickerState() );
            EXPECT_EQ( hotspot, hotspot->getPickerState()->trap );
            EXPECT_EQ( 0xFFFFFFFFu, hotspot->getDebugColor() );
            EXPECT_EQ( 1u, world->picker()->getPickerTrapCount() );

            hotspot->localHide( true );
            EXPECT_EQ( nullptr, hotspot->getPickerState() );
            EXPECT_EQ( 0u, hotspot->getDebugColor() );
            EXPECT_EQ( 0u, world->picker()->getPickerTrapCount() );

            // Frozen while hidden: leaving again is only told, and showing it does not join.
            hotspot->freeze( true );
            // Freezing a hot spot that is already out of the picker only logs a message; it does
            // not fire a second onDeactivate.
            EXPECT_TRUE( env->logger().contains( "HotSpot::activatePicker_ 'Spot' alredy deactivate picker" ) );
            hotspot->localHide( false );
            // Showing the hot spot while it is frozen does not rejoin the picker; unfreezing does,
            // with one onActivate.
            EXPECT_EQ( nullptr, hotspot->getPickerState() );

            hotspot->freeze( false );
            EXPECT_NE( nullptr, hotspot->getPickerState() );

            hotspot->disable();
            EXPECT_EQ( nullptr, hotspot->getPickerState() );

            hotspot->enable();
            EXPECT_NE( nullptr, hotspot->getPickerState() );
            EXPECT_TRUE( hotspot->isMousePickerOver() == false );

            Lines expected = {"onDeactivate()", "onActivate()", "onDeactivate()", "onActivate()"};
            EXPECT_EQ( expected, journal() );

            // Out of the picker the over flag cannot be read.
            hotspot->disable();
            env->logger().clear();
            EXPECT_FALSE( hotspot->isMousePickerOver() );
            EXPECT_TRUE( env->logger().contains( "HotSpot::isMousePickerOver Spot not activate picker" ) );
        }

        TEST_F( HotSpotTest, PickingGoesThroughTheLayerAndTheArrowClickMode )
        {
            HotSpot * hotspot = spot( "10 10, 20 10, 20 20, 10 20" );
            Arrow * arrow = env->create<Arrow>( "Arrow", "Arrow" );
            loose.push_back( arrow );

            // The full viewport and world camera map window (0.25, 0.25) to world (16, 12), inside
            // the 10..20 square, and (0.5, 0.5) to (32, 24), outside it.
            const RenderViewportInterface * viewport = env->fullViewport();
            const RenderCameraInterface * camera = world->camera();

            // Window (0.25, 0.25) is world (16, 12) on the 64 x 48 window.
            mt::vec2f inside( 0.25f, 0.25f );
            mt::vec2f outside( 0.5f, 0.5f );

            EXPECT_TRUE( hotspot->pick( inside, viewport, camera, arrow ) );
            EXPECT_FALSE( hotspot->pick( outside, viewport, camera, arrow ) );

            // The click offset moves the point that picks.
            arrow->setOffsetClick( mt::vec2f( 16.f, 12.f ) );
            // An offset of (16, 12) moves the inside point to (32, 24), a miss. An offset of (-16,
            // -12) moves the outside point to (16, 12), a hit.
            EXPECT_FALSE( hotspot->pick( inside, viewport, camera, arrow ) );
            arrow->setOffsetClick( mt::vec2f( -16.f, -12.f ) );
            EXPECT_TRUE( hotspot->pick( outside, viewport, camera, arrow ) );

            // A circle tests its centre on a plain hot spot; a polygon its whole area.
            arrow->setRadius( 30.f );
            // A radius of 30 would reach the square, but a plain hot spot tests only the circle's
            // centre, and that misses.
            EXPECT_FALSE( hotspot->pick( outside, viewport, camera, arrow ) );
            // The 13 x 13 arrow square to the lower left of (32, 24) covers x 19..32 and y 11..24,
            // overlapping the square at x 19..20, so the hit needs the whole arrow area.
            arrow->setPolygon( testPolygon( "-13 -13, -13 0, 0 0, 0 -13, -13 -13" ) );
            EXPECT_TRUE( hotspot->pick( outside, viewport, camera, arrow ) );

            // Without a layer that picks, or inactive, nothing is picked.
            arrow->setOffsetClick( mt::vec2f( 0.f, 0.f ) );
            HotSpot * loner = looseSpot( "10 10, 20 10, 20 20, 10 20" );
            // The loner is in no layer, so it picks nothing even though the point lies inside its
            // polygon.
            EXPECT_FALSE( loner->pick( inside, viewport, camera, arrow ) );

            Layer * plain = env->create<Layer>( "PlainLayer", "Plain" );
            world->scene()->addChildren( plain );
            HotSpot * under = env->create<HotSpot>( "HotSpot", "Under" );
            under->setPolygon( testPolygon( "10 10, 20 10, 20 20, 10 20" ) );
            plain->addChildren( under );
            EXPECT_TRUE( under->isActivate() );
            // The hot spot is active, but a plain layer gives it no pick.
            EXPECT_FALSE( under->pick( inside, viewport, camera, arrow ) );

            // The world pick of a hot spot that asked its layer before it left the scene's
            // activity answers no more than pick; back in it, it asks and answers again.
            const mt::vec2f insideWorld( 16.f, 12.f );
            // pickWorld takes the world point (16, 12) directly, along with the click mode.
            EXPECT_TRUE( hotspot->pickWorld( inside, insideWorld, ArrowInterface::ECM_POINT, viewport, camera, arrow ) );

            hotspot->disable();
            EXPECT_FALSE( hotspot->pick( inside, viewport, camera, arrow ) );
            // Disabled, the hot spot answers false to both calls. Enabled again, pickWorld hits
            // once more.
            EXPECT_FALSE( hotspot->pickWorld( inside, insideWorld, ArrowInterface::ECM_POINT, viewport, camera, arrow ) );

            hotspot->enable();
            EXPECT_TRUE( hotspot->pickWorld( inside, insideWorld, ArrowInterface::ECM_POINT, viewport, camera, arrow ) );
        }

        TEST_F( HotSpotTest, TheDebugOutlineShowsWhileJoinedRedWhileTheCursorIsOver )
        {
            // The half-unit coordinates put the outline edges on pixel row 8 and column 8, where
            // the samples below are read.
            HotSpot * hotspot = spot( "8.5 8.5, 40.5 8.5, 40.5 40.5, 8.5 40.5" );
            HotSpot * hidden = spot( "48.5 8.5, 60.5 8.5, 60.5 40.5, 48.5 40.5", "Hidden" );
            hidden->localHide( true );

            // Renders only the fixture layer for one frame through the full viewport and the
            // window camera. The mask chooses what is drawn: 2 draws no outline, 1 draws it.
            auto draw = [&]( std::uint32_t _mask )
            {
                ASSERT_TRUE( env->frame( [&]()
                {
                    layer->render( env->fullViewport(), env->windowCamera(), _mask );
                } ) );
            };

            draw( 2 );
            // With mask 2 no outline is drawn, so the edge pixel stays black.
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 20, 8 ) ) );

            draw( 1 );
            // With mask 1, the outline's edge pixels are white, while the inside at (20, 20) stays
            // black. The hidden spot's edge at (54, 8) stays black because a hidden hot spot is
            // out of the picker.
            EXPECT_TRUE( nearColour( 0xFFFFFF, env->pixel( 20, 8 ) ) );
            EXPECT_TRUE( nearColour( 0xFFFFFF, env->pixel( 8, 20 ) ) );
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 20, 20 ) ) );
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 54, 8 ) ) );

            hotspot->onHandleMouseEnter( mt::vec2f( 0.f, 0.f ) );
            draw( 1 );
            // After the enter, the same edge pixel is drawn red.
            EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 20, 8 ) ) );

            hotspot->disable();
            draw( 1 );
            // A disabled hot spot is out of the picker, and its outline is no longer drawn.
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 20, 8 ) ) );
        }
    }
}
