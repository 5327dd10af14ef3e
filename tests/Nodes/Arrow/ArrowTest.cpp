/*
 * Tests for the Arrow node: converting screen fractions to world points and back through a camera
 * and a node viewport, shifting the click spot by an offset only in the point mode, following the
 * cursor while active, and drawing a debug outline for the radius or the polygon. Every test
 * reaches the same shared environments through their get() calls. SetUp creates a fresh arrow and
 * clears the logger. TearDown destroys the arrow and sets the test application's window back to 64
 * by 48, so a test that called window() does not change what the next test sees.
 */
#include "Support/Nodes/NodesEnvironment.h"
#include "Support/Nodes/PickingWorld.h"
#include "Support/Nodes/TestResources.h"

#include "Nodes/Arrow/Arrow.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Support/TestApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Tavik
{
    namespace
    {
        // Adapts a plain Viewport to the render viewport interface, so a test can give the arrow
        // any node viewport rectangle without building a node; it holds its own copy of the
        // rectangle.
        class ViewportOf
            : public RenderViewportInterface
        {
        public:
            explicit ViewportOf( const Viewport & _viewport )
                : m_viewport( _viewport )
            {
            }

            const Viewport & getViewport() const override
            {
                return m_viewport;
            }

        private:
            Viewport m_viewport;
        };

        // A camera whose projection and view matrices scale and move as given.
        std::unique_ptr<RenderCamera> s_camera( float _projectionScale, float _viewScale, const mt::vec2f & _viewMove )
        {
            // The world matrix passed to initialize is this identity, and every camera built here
            // gets the same 64 by 48 viewport as the content.
            mt::mat4f identity;
            mt::ident_m4( identity );

            mt::mat4f projection = identity;
            projection.v0.x = _projectionScale;
            projection.v1.y = _projectionScale;

            mt::mat4f view = identity;
            view.v0.x = _viewScale;
            view.v1.y = _viewScale;
            view.v3.x = _viewMove.x;
            view.v3.y = _viewMove.y;

            std::unique_ptr<RenderCamera> camera( new RenderCamera() );
            camera->initialize( identity, projection, view, Viewport( 0.f, 0.f, 64.f, 48.f ), tessel::const_string::none(), true );

            return camera;
        }

        ::testing::AssertionResult s_near( const mt::vec2f & _expected, const mt::vec2f & _actual )
        {
            // Both axes must lie within 0.0001 of the expected point; the failure message prints
            // both points, so a mismatch shows which axis drifted.
            if( std::fabs( _expected.x - _actual.x ) < 0.0001f && std::fabs( _expected.y - _actual.y ) < 0.0001f )
            {
                return ::testing::AssertionSuccess();
            }

            return ::testing::AssertionFailure() << "expected (" << _expected.x << ", " << _expected.y << "), got (" << _actual.x << ", " << _actual.y << ")";
        }

        class ArrowTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                env = &NodesEnvironment::get();
                world = &PickingWorld::get();

                arrow = env->create<Arrow>( "Arrow", "Arrow" );

                env->logger().clear();
            }

            void TearDown() override
            {
                arrow->destroy();

                // Puts back the 64 by 48 window and content that the window-camera expectations
                // assume, since window() changes the shared TestApplication for every later test.
                this->window( 64, 48, Viewport( 0.f, 0.f, 64.f, 48.f ), 64, 48 );
            }

            // Sets the window resolution, the rectangle the game is drawn into within that window,
            // and the content resolution; the conversion results in the tests change with these
            // values.
            void window( std::uint32_t _width, std::uint32_t _height, const Viewport & _renderViewport, std::uint32_t _contentWidth, std::uint32_t _contentHeight )
            {
                TestApplication & application = TestApplication::get();
                application.currentResolution = Resolution( _width, _height );
                application.renderViewport = _renderViewport;
                application.contentResolution = Resolution( _contentWidth, _contentHeight );
            }

            mt::vec2f toWorld( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, float _x, float _y ) const
            {
                mt::vec2f world;
                // The conversions return through an out parameter; these wrappers let the tests
                // compare their results inline.
                arrow->screenToWorldPoint( _camera, _viewport, mt::vec2f( _x, _y ), world );
                return world;
            }

            mt::vec2f toScreen( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, float _x, float _y ) const
            {
                mt::vec2f screen;
                arrow->worldToScreenPoint( _camera, _viewport, mt::vec2f( _x, _y ), screen );
                return screen;
            }

            NodesEnvironment * env = nullptr;
            PickingWorld * world = nullptr;
            Arrow * arrow = nullptr;
        };

        TEST_F( ArrowTest, ScreenAndWorldPointsConvertBothWays )
        {
            std::unique_ptr<RenderCamera> identity = s_camera( 1.f, 1.f, mt::vec2f( 0.f, 0.f ) );
            ViewportOf content( Viewport( 0.f, 0.f, 64.f, 48.f ) );

            // The whole window, the whole content, the identity camera.
            EXPECT_TRUE( s_near( mt::vec2f( 0.f, 0.f ), toWorld( identity.get(), &content, 0.5f, 0.5f ) ) );
            // With the identity camera, screen fractions map onto -1 to 1. x = 0 gives -1 and y =
            // 0 gives +1, so y is flipped, and the centre 0.5, 0.5 gives the origin.
            EXPECT_TRUE( s_near( mt::vec2f( -1.f, 1.f ), toWorld( identity.get(), &content, 0.f, 0.f ) ) );
            EXPECT_TRUE( s_near( mt::vec2f( 0.5f, 0.5f ), toScreen( identity.get(), &content, 0.f, 0.f ) ) );
            EXPECT_TRUE( s_near( mt::vec2f( 0.f, 0.f ), toScreen( identity.get(), &content, -1.f, 1.f ) ) );

            // The game drawn in the middle half of a window twice as wide as high.
            window( 100, 50, Viewport( 25.f, 0.f, 75.f, 50.f ), 50, 50 );
            ViewportOf square( Viewport( 0.f, 0.f, 50.f, 50.f ) );
            EXPECT_TRUE( s_near( mt::vec2f( 0.f, 0.f ), toWorld( identity.get(), &square, 0.5f, 0.5f ) ) );
            // The game covers window pixels 25 to 75 of 100. Fraction 0.25 is pixel 25, the game's
            // left edge, so it gives -1, and 0.75 is pixel 75, the right edge, so it gives +1.
            EXPECT_TRUE( s_near( mt::vec2f( -1.f, 1.f ), toWorld( identity.get(), &square, 0.25f, 0.f ) ) );
            EXPECT_TRUE( s_near( mt::vec2f( 1.f, -1.f ), toWorld( identity.get(), &square, 0.75f, 1.f ) ) );
            EXPECT_TRUE( s_near( mt::vec2f( 0.25f, 0.f ), toScreen( identity.get(), &square, -1.f, 1.f ) ) );

            // A node viewport over the right half of the content.
            ViewportOf right( Viewport( 25.f, 0.f, 50.f, 50.f ) );
            // Fraction 0.625 of 100 is pixel 62.5, which is 37.5 into the game. The node viewport
            // spans 25 to 50 and its centre is 37.5, so the point lands on the origin.
            EXPECT_TRUE( s_near( mt::vec2f( 0.f, 0.f ), toWorld( identity.get(), &right, 0.625f, 0.5f ) ) );

            // Through the window camera: window fractions to content units.
            window( 64, 48, Viewport( 0.f, 0.f, 64.f, 48.f ), 64, 48 );
            // The window camera works in content units: 0.25 of 64 is 16 and 0.75 of 48 is 36, and
            // toScreen turns them back into the same fractions.
            EXPECT_TRUE( s_near( mt::vec2f( 16.f, 36.f ), toWorld( world->camera(), &content, 0.25f, 0.75f ) ) );
            EXPECT_TRUE( s_near( mt::vec2f( 0.25f, 0.75f ), toScreen( world->camera(), &content, 16.f, 36.f ) ) );

            mt::vec2f delta;
            // The delta is scaled into content units just as the point is: 0.5 of 64 is 32 and
            // -0.25 of 48 is -12.
            arrow->screenToWorldDelta( world->camera(), mt::vec2f( 0.25f, 0.75f ), mt::vec2f( 0.5f, -0.25f ), delta );
            EXPECT_TRUE( s_near( mt::vec2f( 32.f, -12.f ), delta ) );

            // No camera is the identity, no viewport the whole content.
            EXPECT_TRUE( s_near( mt::vec2f( -1.f, 1.f ), toWorld( nullptr, nullptr, 0.f, 0.f ) ) );

            // Before the window is known nothing is divided by its size of nothing.
            window( 0, 0, Viewport( 0.f, 0.f, 0.f, 0.f ), 0, 0 );
            // The expected result is the origin rather than a value that is not finite.
            EXPECT_TRUE( s_near( mt::vec2f( 0.f, 0.f ), toWorld( identity.get(), &content, 0.5f, 0.5f ) ) );
        }

        TEST_F( ArrowTest, TheClickSpotMovesOnlyInThePointMode )
        {
            // The view halves the world: an offset in view units is twice as long in the world.
            std::unique_ptr<RenderCamera> camera = s_camera( 1.f, 0.5f, mt::vec2f( 3.f, 4.f ) );
            ViewportOf content( Viewport( 0.f, 0.f, 64.f, 48.f ) );
            mt::vec2f screen( 0.75f, 0.25f );

            // The plain screen-to-world point is the reference that each click result below is
            // compared to.
            mt::vec2f point;
            arrow->screenToWorldPoint( camera.get(), &content, screen, point );

            arrow->setOffsetClick( mt::vec2f( 1.f, -2.f ) );
            // With only an offset set, the mode is the point mode.
            EXPECT_EQ( ArrowInterface::ECM_POINT, arrow->getClickMode() );

            mt::vec2f click;
            arrow->screenToWorldClick( camera.get(), &content, screen, click );
            // In the point mode the click is the point plus the offset in world units. The view
            // scale is 0.5, so the offset 1, -2 in view units becomes 2, -4.
            EXPECT_TRUE( s_near( point + mt::vec2f( 2.f, -4.f ), click ) );

            arrow->setPolygon( testPolygon( "0 0, 1 0, 0 1" ) );
            EXPECT_EQ( ArrowInterface::ECM_POLYGON, arrow->getClickMode() );
            arrow->screenToWorldClick( camera.get(), &content, screen, click );
            // Setting a polygon switches the arrow to the polygon mode, and the offset is no
            // longer added.
            EXPECT_TRUE( s_near( point, click ) );

            // The circle takes over; the polygon stays as given, neither closed nor turned.
            arrow->setRadius( 7.f );
            EXPECT_EQ( ArrowInterface::ECM_RADIUS, arrow->getClickMode() );
            EXPECT_EQ( 7.f, arrow->getRadius() );
            EXPECT_EQ( "0 0, 1 0, 0 1", testPolygonText( arrow->getPolygon() ) );
            arrow->screenToWorldClick( camera.get(), &content, screen, click );
            EXPECT_TRUE( s_near( point, click ) );
            // The offset is still stored; it is only left out while the mode is not the point
            // mode.
            EXPECT_TRUE( s_near( mt::vec2f( 1.f, -2.f ), arrow->getOffsetClick() ) );
        }

        TEST_F( ArrowTest, WhileActiveItFollowsTheCursor )
        {
            // The picking world's camera and the full viewport make cursor fractions come out in
            // 64 by 48 content units.
            arrow->setRenderCamera( world->camera() );
            arrow->setRenderViewport( env->fullViewport() );

            // The cursor position is delivered before the arrow is enabled, so enable() has to
            // read the current cursor itself: 0.5 of 64 is 32 and 0.25 of 48 is 12.
            world->input()->pushMousePositionEvent( 0, mt::vec2f( 0.5f, 0.25f ) );
            world->deliver();

            // Placed where the cursor is at activation, then kept there.
            ASSERT_TRUE( arrow->enable() );
            EXPECT_EQ( 32.f, arrow->getLocalPosition().x );
            EXPECT_EQ( 12.f, arrow->getLocalPosition().y );

            // 0.25 of 64 is 16 and 0.5 of 48 is 24.
            world->move( 0.25f, 0.5f );
            EXPECT_EQ( 16.f, arrow->getLocalPosition().x );
            EXPECT_EQ( 24.f, arrow->getLocalPosition().y );

            // Inactive, it stays behind, and the input service no longer knows it.
            arrow->disable();
            world->move( 0.75f, 0.5f );
            EXPECT_EQ( 16.f, arrow->getLocalPosition().x );
            // Checks that the input service did not log the message it gives when asked to remove
            // a mouse position provider it does not hold.
            EXPECT_FALSE( env->logger().contains( "InputEngine::removeMousePositionProvider not found provider" ) );
        }

        TEST_F( ArrowTest, TheDebugShapeIsTheCircleDiamondOrThePolygon )
        {
            ASSERT_TRUE( arrow->enable() );
            arrow->setLocalPosition( mt::vec3f( 32.5f, 24.5f, 0.f ) );

            // Renders only the arrow into a fresh frame, through the window camera and the full
            // viewport, and expects the frame call to report success.
            auto draw = [&]()
            {
                EXPECT_TRUE( env->frame( [&]()
                {
                    arrow->render( env->fullViewport(), env->windowCamera(), 1 );
                } ) );
            };

            // The point mode draws nothing.
            draw();
            // Pixel 32, 24 contains the arrow's origin at 32.5, 24.5.
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 32, 24 ) ) );

            // Radius 10: the corners are 5 from the arrow's origin.
            arrow->setRadius( 10.f );
            draw();
            // Pixel 35, 22 has its centre at 35.5, 22.5, which is 3 across and 2 up from the
            // origin; 3 plus 2 is 5, on the diamond's edge, so it is lit. Pixel 36, 22 is 4 plus 2
            // away and stays black, and so does the centre, because only the outline is drawn.
            EXPECT_FALSE( nearColour( 0x000000, env->pixel( 35, 22 ) ) );
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 36, 22 ) ) );
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 32, 24 ) ) );

            arrow->setPolygon( testPolygon( "-10 -10, 10 -10, 10 10, -10 10" ) );
            draw();
            // The square's edges lie 10 from the origin. Pixel 32, 14 has its centre 10 above the
            // origin and pixel 22, 24 has its centre 10 to the left, so both are on an edge, while
            // the inside stays dark.
            EXPECT_FALSE( nearColour( 0x000000, env->pixel( 32, 14 ) ) );
            EXPECT_FALSE( nearColour( 0x000000, env->pixel( 22, 24 ) ) );
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 32, 24 ) ) );
        }
    }
}
