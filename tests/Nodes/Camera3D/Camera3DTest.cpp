/*
 * Tests for the 3D camera node: the perspective projection built from the field of view, the
 * aspect and the game viewport, the view matrix built from the node and camera positions, when the
 * world renderport is refreshed, and that bad lens settings keep the matrices finite. SetUp sets
 * up a 1024 by 768 game and clears the logger, and TearDown resets it. setLens gives a
 * quarter-turn field of view, a 4:3 aspect and a direction along +z.
 */
#include "Support/Nodes/MatrixExpect.h"
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/Camera3D/Camera3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tavik
{
    namespace
    {
        const float s_pi = 3.14159265358979f;

        class Camera3DTest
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

            void setLens( Camera3D * _camera ) const
            {
                _camera->setCameraFov( s_pi * 0.5f );
                _camera->setCameraAspect( 4.f / 3.f );
                _camera->setCameraDirection( mt::vec3f( 0.f, 0.f, 1.f ) );
            }

            NodesEnvironment * env = nullptr;
        };
    }

    TEST_F( Camera3DTest, PerspectiveOfTheWholeContent )
    {
        NodeHolder<Camera3D> camera( "Camera3D" );
        this->setLens( camera.get() );
        ASSERT_TRUE( camera->enable() );

        // The x scale 0.75 equals 1 divided by the 4/3 aspect, and y is -1, so y is flipped as in
        // the 2D camera.
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {
            {0, 0, 0.75f}, {1, 1, -1.f}, {2, 0, 0.f}, {2, 1, 0.f},
            {2, 2, 10000.f / 9999.f}, {2, 3, 1.f}, {3, 2, -10000.f / 9999.f}}, true, 1e-5f ) );

        mt::mat4f product;
        mt::mul_m4_m4( product, camera->getCameraProjectionMatrix(), camera->getCameraProjectionMatrixInv() );
        EXPECT_TRUE( matrixHas( product, {{0, 0, 1.f}, {1, 1, 1.f}, {2, 2, 1.f}, {3, 3, 1.f}}, false, 1e-4f ) );

        EXPECT_FALSE( camera->isOrthogonalProjection() );
    }

    TEST_F( Camera3DTest, ANarrowGameViewportGivesANarrowerCentredFrustum )
    {
        env->setGame( 1024, 768, Viewport( 128.f, 0.f, 896.f, 768.f ) );

        NodeHolder<Camera3D> camera( "Camera3D" );
        this->setLens( camera.get() );
        ASSERT_TRUE( camera->enable() );

        // The game viewport from 128 to 896 is 768 of the 1024 pixels, so the x scale grows by
        // 1024/768 to 1.0, and the x cell of row 2 stays 0 because the viewport is centred.
        EXPECT_TRUE( matrixHas( camera->getCameraProjectionMatrix(), {{0, 0, 0.75f * 1024.f / 768.f}, {1, 1, -1.f}, {2, 0, 0.f}}, false, 1e-5f ) );
    }

    TEST_F( Camera3DTest, TheEyeGoesThroughTheNodeAndTheRightSignMirrors )
    {
        NodeHolder<Camera3D> camera( "Camera3D" );
        this->setLens( camera.get() );
        // The eye is the camera position plus the node position: (0, 0, -5) + (10, 0, 0) = (10, 0,
        // -5).
        camera->setCameraPosition( mt::vec3f( 0.f, 0.f, -5.f ) );
        camera->setLocalPosition( mt::vec3f( 10.f, 0.f, 0.f ) );
        ASSERT_TRUE( camera->enable() );

        // Looking from (10, 0, -5) along z: x and y axes as they are.
        EXPECT_TRUE( matrixHas( camera->getCameraViewMatrix(), {
            {0, 0, 1.f}, {1, 1, 1.f}, {2, 2, 1.f}, {3, 0, -10.f}, {3, 1, 0.f}, {3, 2, 5.f}, {3, 3, 1.f}}, true, 1e-5f ) );
        EXPECT_TRUE( matrixHas( camera->getCameraViewMatrixInv(), {{3, 0, 10.f}, {3, 2, -5.f}}, false, 1e-5f ) );

        // A right sign of -1 negates the x axis, so both the x scale and its translation change
        // sign: -10 becomes 10.
        camera->setCameraRightSign( -1.f );
        EXPECT_TRUE( matrixHas( camera->getCameraViewMatrix(), {
            {0, 0, -1.f}, {1, 1, 1.f}, {2, 2, 1.f}, {3, 0, 10.f}, {3, 2, 5.f}, {3, 3, 1.f}}, true, 1e-5f ) );
    }

    TEST_F( Camera3DTest, TheRenderportIsAnsweredAtOnceItsWorldFormAfterTheNextChange )
    {
        NodeHolder<Camera3D> camera( "Camera3D" );
        this->setLens( camera.get() );
        camera->setCameraPosition( mt::vec3f( 0.f, 0.f, 0.f ) );
        ASSERT_TRUE( camera->enable() );

        // Before any renderport is set, the world form is the empty rectangle.
        EXPECT_TRUE( viewportIs( camera->getCameraRenderportWorld(), 0.f, 0.f, 0.f, 0.f ) );

        camera->setRenderport( Viewport( 0.f, 0.f, 320.f, 240.f ) );
        EXPECT_TRUE( viewportIs( camera->getCameraRenderport(), 0.f, 0.f, 320.f, 240.f ) );
        // The renderport is answered at once, but its world form is still the old empty rectangle.
        EXPECT_TRUE( viewportIs( camera->getCameraRenderportWorld(), 0.f, 0.f, 0.f, 0.f ) );

        // Changing another lens value rebuilds the matrices, which brings the world renderport up
        // to date.
        camera->setCameraFar( 5000.f );
        EXPECT_TRUE( viewportIs( camera->getCameraRenderportWorld(), 0.f, 0.f, 320.f, 240.f ) );
    }

    TEST_F( Camera3DTest, NoFieldOfViewOrADirectionAlongUpKeepsFiniteMatricesAndIsToldOnce )
    {
        NodeHolder<Camera3D> camera( "Camera3D", "Blind" );
        ASSERT_TRUE( camera->enable() );

        // The start values: no field of view, no aspect.
        EXPECT_TRUE( isFinite( camera->getCameraProjectionMatrix() ) );
        EXPECT_TRUE( isFinite( camera->getCameraProjectionMatrixInv() ) );
        // A second change while the field of view is still zero must not log again.
        camera->setCameraNear( 2.f );
        EXPECT_TRUE( isFinite( camera->getCameraProjectionMatrix() ) );
        EXPECT_EQ( 1u, env->logger().count( "Camera3D::updateMatrix_ 'Blind' field of view" ) );

        this->setLens( camera.get() );
        mt::mat4f view = camera->getCameraViewMatrix();
        // A direction along +y makes the view impossible to build, so the previous view matrix is
        // kept and one log entry is written.
        camera->setCameraDirection( mt::vec3f( 0.f, 1.f, 0.f ) );
        EXPECT_TRUE( camera->getCameraViewMatrix() == view );
        EXPECT_TRUE( isFinite( camera->getCameraViewMatrixInv() ) );
        EXPECT_EQ( 1u, env->logger().count( "Camera3D::updateMatrix_ 'Blind' direction" ) );
    }
}
