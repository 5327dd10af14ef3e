/*
 * Tests for the 2D camera node: how its orthographic projection is built from the renderport and
 * the game viewport, how moving or scaling the node changes the view matrix and the world-space
 * renderport, and how it follows window mode changes through an observer it registers while
 * active. SetUp sets up a 1024 by 768 game with a full viewport and clears the logger. TearDown
 * resets the game, so a test that changes it does not affect the next. The failure cases check
 * that an empty renderport or a singular world matrix keeps the last good matrices and is logged
 * once per camera.
 */
#include "Support/Nodes/MatrixExpect.h"
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/Camera2D/Camera2D.h"

#include "Interface/Scene/PlayerServiceInterface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tavik
{
    namespace
    {
        class Camera2DTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                env = &NodesEnvironment::get();
                env->setGame( 1024, 768, Viewport( 0.f, 0.f, 1024.f, 768.f ) );
                env->logger().clear();
            }

            void TearDown() override
            {
                env->resetGame();
            }

            NodesEnvironment * env = nullptr;
        };
    }

    TEST_F( Camera2DTest, ProjectionOfTheWholeContent )
    {
        NodeHolder<Camera2D> camera( "Camera2D" );
        camera->setRenderport( Viewport( 0.f, 0.f, 1024.f, 768.f ) );
        ASSERT_TRUE( camera->enable() );

        // The x scale is 2/1024 = 0.001953125 and the y scale is -2/768, so y is flipped. The x
        // translation is -1 - 1/1024 and the y translation is 1 + 1/768.
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {
            {0, 0, 0.001953125f}, {1, 1, -0.0026041667f}, {2, 2, 0.0005f},
            {3, 0, -1.0009765625f}, {3, 1, 1.0013020833f}, {3, 2, 0.5f}, {3, 3, 1.f}}, true ) );

        mt::mat4f product;
        // The inverse must undo the projection: their product must be the identity within 1e-5.
        mt::mul_m4_m4( product, camera->getCameraProjectionMatrix(), camera->getCameraProjectionMatrixInv() );
        EXPECT_TRUE( matrixHas( product, {{0, 0, 1.f}, {1, 1, 1.f}, {2, 2, 1.f}, {3, 3, 1.f}}, false, 1e-5f ) );

        EXPECT_TRUE( camera->isOrthogonalProjection() );
        EXPECT_TRUE( viewportIs( camera->getCameraRenderport(), 0.f, 0.f, 1024.f, 768.f ) );
    }

    TEST_F( Camera2DTest, AnUnfixedRenderportIsCutToTheGameViewportAFixedOneIsNot )
    {
        NodeHolder<Camera2D> camera( "Camera2D" );
        camera->setRenderport( Viewport( 0.f, 0.f, 1280.f, 768.f ) );
        ASSERT_TRUE( camera->enable() );

        // The 1280-wide renderport is cut to the 1024-wide game viewport, so the x scale is 2/1024
        // rather than 2/1280.
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {{0, 0, 2.f / 1024.f}, {3, 0, -1025.f / 1024.f}}, false ) );
        // The renderport itself is answered as it was set.
        EXPECT_TRUE( viewportIs( camera->getCameraRenderport(), 0.f, 0.f, 1280.f, 768.f ) );

        // Once the renderport is fixed, the projection follows its full 1280 width.
        camera->setFixedRenderport( true );
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {{0, 0, 2.f / 1280.f}, {3, 0, -1281.f / 1280.f}}, false ) );
    }

    TEST_F( Camera2DTest, MovingTheCameraChangesTheViewAndItsWorldRenderportNotTheProjection )
    {
        NodeHolder<Camera2D> camera( "Camera2D" );
        camera->setRenderport( Viewport( 0.f, 0.f, 800.f, 600.f ) );
        ASSERT_TRUE( camera->enable() );

        mt::mat4f projection = camera->getCameraProjectionMatrix();
        EXPECT_TRUE( viewportIs( camera->getCameraRenderportWorld(), 0.f, 0.f, 800.f, 600.f ) );

        camera->setLocalPosition( mt::vec3f( 100.f, 50.f, 0.f ) );

        // The view matrix is the inverse of the node's placement, so moving the node to 100, 50
        // gives the translation -100, -50.
        EXPECT_TRUE( matrixHas( camera->getCameraViewMatrix(), {{0, 0, 1.f}, {1, 1, 1.f}, {2, 2, 1.f}, {3, 3, 1.f}, {3, 0, -100.f}, {3, 1, -50.f}}, true ) );
        EXPECT_TRUE( matrixHas( camera->getCameraViewMatrixInv(), {{3, 0, 100.f}, {3, 1, 50.f}}, false ) );
        EXPECT_TRUE( camera->getCameraProjectionMatrix() == projection );
        // The world renderport is the 800 by 600 renderport shifted by the node's position.
        EXPECT_TRUE( viewportIs( camera->getCameraRenderportWorld(), 100.f, 50.f, 900.f, 650.f ) );

        // The world matrix of the interface stays the identity.
        EXPECT_TRUE( matrixHas( camera->getCameraWorldMatrix(), {{0, 0, 1.f}, {1, 1, 1.f}, {2, 2, 1.f}, {3, 3, 1.f}}, true ) );
        EXPECT_TRUE( matrixHas( camera->getCameraWorldMatrixInv(), {{0, 0, 1.f}, {1, 1, 1.f}, {2, 2, 1.f}, {3, 3, 1.f}}, true ) );
    }

    TEST_F( Camera2DTest, AWindowModeChangeWhileActiveBringsANewGameViewportIn )
    {
        std::uint32_t observers = env->windowModeObservers();

        NodeHolder<Camera2D> camera( "Camera2D" );
        camera->setRenderport( Viewport( 0.f, 0.f, 1024.f, 768.f ) );
        ASSERT_TRUE( camera->enable() );
        // Enabling the camera registers exactly one window mode observer.
        EXPECT_EQ( observers + 1, env->windowModeObservers() );

        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {{0, 0, 2.f / 1024.f}}, false ) );

        env->setGame( 1024, 768, Viewport( 0.f, 0.f, 512.f, 768.f ) );
        // Nothing tells the camera yet: the projection stays.
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {{0, 0, 2.f / 1024.f}}, false ) );

        // The notification makes the camera read the new 512-wide game viewport, so the x scale
        // becomes 2/512.
        env->notifyWindowMode( true, 1920, 1080 );
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {{0, 0, 2.f / 512.f}}, false ) );

        // Deactivated, it hears nothing more and has given its observer back.
        camera->disable();
        EXPECT_EQ( observers, env->windowModeObservers() );

        // A camera still listening would switch to 2/256 here.
        env->setGame( 1024, 768, Viewport( 0.f, 0.f, 256.f, 768.f ) );
        env->notifyWindowMode( false, 1024, 768 );
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {{0, 0, 2.f / 512.f}}, false ) );
    }

    TEST_F( Camera2DTest, AnEmptyRenderportKeepsTheLastGoodProjectionAndIsToldOnce )
    {
        NodeHolder<Camera2D> fresh( "Camera2D", "Fresh" );
        ASSERT_TRUE( fresh->enable() );

        // Never given a renderport: the empty rectangle, and the identity instead of infinities.
        EXPECT_TRUE( viewportIs( fresh->getCameraRenderport(), 0.f, 0.f, 0.f, 0.f ) );
        EXPECT_TRUE( isFinite( fresh->getCameraProjectionMatrix() ) );
        EXPECT_TRUE( isFinite( fresh->getCameraProjectionMatrixInv() ) );

        NodeHolder<Camera2D> camera( "Camera2D", "Shrinking" );
        camera->setRenderport( Viewport( 0.f, 0.f, 800.f, 600.f ) );
        ASSERT_TRUE( camera->enable() );
        mt::mat4f good = camera->getCameraProjectionMatrix();

        // Two zero widths in a row check that a repeated failure is not logged again.
        for( float width : {0.f, 0.f} )
        {
            camera->setRenderport( Viewport( 0.f, 0.f, width, 600.f ) );
            EXPECT_TRUE( camera->getCameraProjectionMatrix() == good );
            EXPECT_TRUE( isFinite( camera->getCameraProjectionMatrixInv() ) );
            EXPECT_TRUE( std::isfinite( camera->getCameraRenderportWorld().end.y ) );
        }

        // Each camera name appears once: the fresh camera logged at enable, and the shrinking one
        // logged once across both failures.
        EXPECT_EQ( 1u, env->logger().count( "Camera2D::updateMatrix_ 'Shrinking'" ) );
        EXPECT_EQ( 1u, env->logger().count( "Camera2D::updateMatrix_ 'Fresh'" ) );
    }

    TEST_F( Camera2DTest, ASingularWorldMatrixKeepsTheLastGoodView )
    {
        NodeHolder<Camera2D> camera( "Camera2D", "Flat" );
        camera->setRenderport( Viewport( 0.f, 0.f, 800.f, 600.f ) );
        camera->setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
        ASSERT_TRUE( camera->enable() );

        mt::mat4f view = camera->getCameraViewMatrix();

        // A zero x scale makes the world matrix singular, so it cannot be inverted into a view
        // matrix, and the old view is kept.
        camera->setScale( mt::vec3f( 0.f, 1.f, 1.f ) );
        EXPECT_TRUE( camera->getCameraViewMatrix() == view );
        EXPECT_TRUE( isFinite( camera->getCameraViewMatrixInv() ) );
        EXPECT_TRUE( std::isfinite( camera->getCameraRenderportWorld().end.x ) );

        // A move while the matrix is still singular keeps the old view and adds no second log
        // entry.
        camera->setLocalPosition( mt::vec3f( 11.f, 20.f, 0.f ) );
        EXPECT_TRUE( camera->getCameraViewMatrix() == view );
        EXPECT_EQ( 1u, env->logger().count( "Camera2D::updateViewMatrix_ 'Flat'" ) );

        camera->setScale( mt::vec3f( 1.f, 1.f, 1.f ) );
        // Once the scale is restored, the view follows the latest position, 11, 20.
        EXPECT_TRUE( matrixHas( camera->getCameraViewMatrix(), {{3, 0, -11.f}, {3, 1, -20.f}}, false ) );
    }

    TEST_F( Camera2DTest, ACameraThatFailsToActivateKeepsNoObserver )
    {
        // The picking tests register a player service for the rest of the program: run after
        // them in one process, nothing here can make the activation fail.
        if( env->provider()->getService( PlayerServiceInterface::getStaticServiceName() ) != nullptr )
        {
            GTEST_SKIP() << "a player service is registered in this program";
        }

        std::uint32_t observers = env->windowModeObservers();

        NodeHolder<Camera2D> camera( "Camera2D" );
        camera->setRenderport( Viewport( 0.f, 0.f, 800.f, 600.f ) );
        // No player service here: global key handling cannot be taken, so activation fails.
        camera->enableGlobalKeyEvent( true );

        EXPECT_FALSE( camera->enable() );
        EXPECT_FALSE( camera->isActivate() );
        // The failed enable must not leave behind the window mode observer that a successful one
        // registers.
        EXPECT_EQ( observers, env->windowModeObservers() );
    }
}
