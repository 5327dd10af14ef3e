// Hot spots under the arrow, reached by real input events: pushed into the input service,
// delivered through the application to the player, its picker and the hot spots' scripts.

#include "Support/Nodes/NodesFixture.h"
#include "Support/Nodes/TestResources.h"

#include "Nodes/Arrow/Arrow.h"
#include "Nodes/HotSpot/HotSpot.h"

#include "Scene/Player/Player.h"
#include "Scene/RenderCamera/RenderCamera.h"
#include "Support/Scene/TestCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        // The player's view of the 64 x 48 window, moved _x world units to the right.
        void s_moveCamera( RenderCamera & _camera, float _x )
        {
            initOrthogonalTestCamera( _camera, 64.f, 48.f );

            const mt::mat4f world = _camera.getCameraWorldMatrix();
            const mt::mat4f projection = _camera.getCameraProjectionMatrix();
            const Viewport renderport = _camera.getCameraRenderport();

            mt::mat4f view = _camera.getCameraViewMatrix();
            view.v3.x = -_x;

            _camera.initialize( world, projection, view, renderport, tessel::const_string::none(), true );
        }

        class HotSpotInputTest
            : public PickingFixture
        {
        protected:
            void SetUp() override
            {
                PickingFixture::SetUp();

                arrow = env->create<Arrow>( "Arrow", "Arrow" );
                world->player()->setArrow( arrow );
                arrow->setRenderCamera( world->camera() );

                // The cursor starts in the window's corner, over nothing.
                world->move( 0.f, 0.f );

                script->journal().clear();
            }

            void TearDown() override
            {
                world->player()->setArrow( nullptr );
                arrow->destroy();

                PickingFixture::TearDown();
            }

            // A hot spot over the world rectangle whose handlers write "<name>.<event>".
            HotSpot * spot( const char * _name, const char * _polygon )
            {
                HotSpot * hotspot = env->create<HotSpot>( "HotSpot", _name );
                hotspot->setPolygon( testPolygon( _polygon ) );

                ScriptObject * kwds = script->dict();

                for( const char * event : {"onHandleMouseEnter", "onHandleMouseButtonEvent"} )
                {
                    script->setItem( kwds, event, script->answer( std::string( _name ) + "." + event, script->boolean( true ) ) );
                }

                for( const char * event : {"onHandleMouseLeave", "onHandleMouseButtonEventBegin", "onHandleMouseButtonEventEnd"} )
                {
                    script->setItem( kwds, event, script->handler( std::string( _name ) + "." + event ) );
                }

                hotspot->setEventListener( kwds );
                script->decref( kwds );

                layer->addChildren( hotspot );

                return hotspot;
            }

            Arrow * arrow = nullptr;
        };

        TEST_F( HotSpotInputTest, TheCursorEntersLeavesAndClicksTheTopmostHotSpotFirst )
        {
            // Drawn first, so below: the two overlap from x 24 to 40.
            HotSpot * lower = spot( "Lower", "8 8, 40 8, 40 40, 8 40" );
            HotSpot * upper = spot( "Upper", "24 8, 56 8, 56 40, 24 40" );

            world->move( 0.25f, 0.5f );
            EXPECT_EQ( Lines( {"Lower.onHandleMouseEnter(<HotSpot object>, 0.25, 0.5)"} ), journal() );
            EXPECT_TRUE( lower->isMousePickerOver() );

            // The arrow follows the cursor into the world.
            EXPECT_EQ( 16.f, arrow->getLocalPosition().x );
            EXPECT_EQ( 24.f, arrow->getLocalPosition().y );

            // Over both: the upper one takes its enter, which hides the lower one.
            world->move( 0.5f, 0.5f );
            EXPECT_EQ( Lines( {"Upper.onHandleMouseEnter(<HotSpot object>, 0.5, 0.5)", "Lower.onHandleMouseLeave(<HotSpot object>)"} ), journal() );
            EXPECT_TRUE( upper->isMousePickerOver() );
            EXPECT_FALSE( lower->isMousePickerOver() );

            // A click: begin, the button and end, at the world point of the click, to the
            // upper one, which takes it.
            world->click( 0.5f, 0.5f );
            Lines click = {
                "Upper.onHandleMouseButtonEventBegin(<HotSpot object>, 0, 32, 24, 0, True)",
                "Upper.onHandleMouseButtonEvent(<HotSpot object>, 0, 32, 24, 0, True)",
                "Upper.onHandleMouseButtonEventEnd(<HotSpot object>, 0, 32, 24, 0, True)",
                "Upper.onHandleMouseButtonEventBegin(<HotSpot object>, 0, 32, 24, 0, False)",
                "Upper.onHandleMouseButtonEvent(<HotSpot object>, 0, 32, 24, 0, False)",
                "Upper.onHandleMouseButtonEventEnd(<HotSpot object>, 0, 32, 24, 0, False)",
            };
            EXPECT_EQ( click, journal() );

            // Upper still under the cursor, then nothing.
            world->move( 0.8f, 0.5f );
            EXPECT_TRUE( journal().empty() );

            world->move( 0.95f, 0.95f );
            EXPECT_EQ( Lines( {"Upper.onHandleMouseLeave(<HotSpot object>)"} ), journal() );

            // Back over the lower one alone, then it goes away under the cursor: it leaves the
            // picker and hears its leave.
            world->move( 0.25f, 0.5f );
            EXPECT_EQ( Lines( {"Lower.onHandleMouseEnter(<HotSpot object>, 0.25, 0.5)"} ), journal() );
            lower->disable();
            EXPECT_EQ( Lines( {"Lower.onHandleMouseLeave(<HotSpot object>)"} ), journal() );

            world->click( 0.25f, 0.5f );
            EXPECT_TRUE( journal().empty() );
        }

        TEST_F( HotSpotInputTest, TheHitFollowsACameraMovedBetweenTwoMovesInEveryClickMode )
        {
            // The layer sees the world through a camera of its own; the cursor's world point
            // changes while the camera object stays the same.
            RenderCamera camera;
            s_moveCamera( camera, 0.f );
            layer->setRenderCamera( &camera );

            spot( "Spot", "8 8, 40 8, 40 40, 8 40" );

            Polygon square = testPolygon( "-1 -1, 1 -1, 1 1, -1 1" );

            const struct
            {
                const char * mode;
                std::function<void()> choose;
            } modes[] = {
                {"point", [&]() { arrow->setOffsetClick( mt::vec2f( 0.f, 0.f ) ); }},
                {"radius", [&]() { arrow->setRadius( 2.f ); }},
                {"polygon", [&]() { arrow->setPolygon( square ); }},
            };

            for( const auto & mode : modes )
            {
                SCOPED_TRACE( mode.mode );

                mode.choose();
                s_moveCamera( camera, 0.f );

                // World (16, 24): over the spot.
                world->move( 0.25f, 0.5f );
                EXPECT_EQ( Lines( {"Spot.onHandleMouseEnter(<HotSpot object>, 0.25, 0.5)"} ), journal() );

                // The camera moves 32 to the right under a still cursor: world (48, 24).
                s_moveCamera( camera, 32.f );
                world->move( 0.25f, 0.5f );
                EXPECT_EQ( Lines( {"Spot.onHandleMouseLeave(<HotSpot object>)"} ), journal() );

                // World (36, 24) through the moved camera: over it again.
                world->move( 0.0625f, 0.5f );
                EXPECT_EQ( Lines( {"Spot.onHandleMouseEnter(<HotSpot object>, 0.0625, 0.5)"} ), journal() );

                world->move( 0.95f, 0.95f );
                EXPECT_EQ( Lines( {"Spot.onHandleMouseLeave(<HotSpot object>)"} ), journal() );
            }

            layer->setRenderCamera( nullptr );
        }

        TEST_F( HotSpotInputTest, TheArrowHidesWhileTheCursorIsOutOfTheWindowUnlessHiddenByTheGame )
        {
            EXPECT_TRUE( arrow->isHide() == false );

            world->player()->onAppMouseLeave();
            EXPECT_TRUE( arrow->isHide() );
            world->player()->onAppMouseEnter( mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_FALSE( arrow->isHide() );

            arrow->hide( true );
            world->player()->onAppMouseLeave();
            world->player()->onAppMouseEnter( mt::vec2f( 0.5f, 0.5f ) );
            EXPECT_TRUE( arrow->isHide() );

            arrow->hide( false );
            EXPECT_FALSE( arrow->isHide() );
        }
    }
}
