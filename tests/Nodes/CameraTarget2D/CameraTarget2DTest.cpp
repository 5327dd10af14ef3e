/*
 * Checks that a CameraTarget2D moves its Camera2D toward the target's position, that it keeps only
 * a two-dimensional camera, and that it drops the link when either node is destroyed first. Each
 * test uses the shared NodesEnvironment. SetUp gives it a 1024 x 768 game, and TearDown resets
 * that game so the tests do not affect one another.
 */
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/Camera3D/Camera3D.h"
#include "Nodes/CameraTarget2D/CameraTarget2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tavik
{
    namespace
    {
        class CameraTarget2DTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                env = &NodesEnvironment::get();
                env->setGame( 1024, 768, Viewport( 0.f, 0.f, 1024.f, 768.f ) );
            }

            void TearDown() override
            {
                env->resetGame();
            }

            NodesEnvironment * env = nullptr;
        };
    }

    TEST_F( CameraTarget2DTest, TheCameraCentreMovesTowardTheTargetAtItsSpeed )
    {
        // One movement case: the target position, the speed, the timing passed to update, whether
        // a fixed horizon of 100 is set, and the camera position expected afterwards.
        struct Case
        {
            const char * name;
            mt::vec3f target;
            float speed;
            float timing;
            bool horizont;
            mt::vec2f camera;
        };

        // The 800 x 600 renderport puts the camera centre at (400, 300), so a target at (1400,
        // 300) is 1000 units away along x. Speed 2 times timing 100 gives a step of 200. Timing
        // 1000 would give 2000, which is capped at the 1000 left. A target 0.05 away counts as
        // reached. Speed 0 gives no step.
        const Case cases[] = {
            {"one step of 200", {1400.f, 300.f, 0.f}, 2.f, 100.f, false, {200.f, 0.f}},
            {"the step is capped at the distance", {1400.f, 300.f, 0.f}, 2.f, 1000.f, false, {1000.f, 0.f}},
            {"close enough", {400.05f, 300.f, 0.f}, 2.f, 100.f, false, {0.f, 0.f}},
            {"fixed horizon pulls straight up", {400.f, 900.f, 0.f}, 2.f, 50.f, true, {0.f, -100.f}},
            {"no speed, no move", {1400.f, 300.f, 0.f}, 0.f, 100.f, false, {0.f, 0.f}},
        };

        for( const Case & c : cases )
        {
            // A fresh camera and target for each case, so one case's movement cannot carry over
            // into the next.
            NodeHolder<Camera2D> camera( "Camera2D" );
            camera->setRenderport( Viewport( 0.f, 0.f, 800.f, 600.f ) );
            ASSERT_TRUE( camera->enable() );

            NodeHolder<CameraTarget2D> target( "CameraTarget2D" );
            target->setCamera2D( camera.get() );
            target->setSpeed( c.speed );
            target->setLocalPosition( c.target );
            if( c.horizont == true )
            {
                target->setFixedHorizont( 100.f );
            }
            ASSERT_TRUE( target->enable() );

            // The second argument is the timing that scales the step, as the cases above show.
            target->update( 0.f, c.timing );

            EXPECT_NEAR( c.camera.x, camera->getLocalPosition().x, 1e-3f ) << c.name;
            EXPECT_NEAR( c.camera.y, camera->getLocalPosition().y, 1e-3f ) << c.name;
        }
    }

    TEST_F( CameraTarget2DTest, OnlyATwoDimensionalCameraIsKept )
    {
        NodeHolder<Camera3D> camera3D( "Camera3D" );
        NodeHolder<Camera2D> camera2D( "Camera2D" );
        NodeHolder<CameraTarget2D> target( "CameraTarget2D" );

        target->setCamera2D( camera2D.get() );
        // The cast makes both sides the interface pointer that getCamera2D returns.
        EXPECT_EQ( static_cast<RenderCameraInterface *>(camera2D.get()), target->getCamera2D() );

        target->setCamera2D( camera3D.get() );
        // A Camera3D is not kept, and the 2D camera set before it is dropped as well.
        EXPECT_EQ( nullptr, target->getCamera2D() );

        target->setFixedHorizont( 12.f );
        EXPECT_TRUE( target->isFixedHorizont() );
        EXPECT_EQ( 12.f, target->getFixedHorizont() );
    }

    TEST_F( CameraTarget2DTest, ACameraDestroyedFirstIsLetGo )
    {
        // The camera is created without a holder so the test can destroy it while both targets
        // still point at it.
        Camera2D * camera = env->create<Camera2D>( "Camera2D" );
        camera->setRenderport( Viewport( 0.f, 0.f, 800.f, 600.f ) );

        NodeHolder<CameraTarget2D> first( "CameraTarget2D" );
        NodeHolder<CameraTarget2D> second( "CameraTarget2D" );
        first->setCamera2D( camera );
        second->setCamera2D( camera );
        first->setSpeed( 1.f );
        first->setLocalPosition( mt::vec3f( 1000.f, 0.f, 0.f ) );
        ASSERT_TRUE( first->enable() );

        camera->destroy();

        // Both targets let go of the camera, the enabled one and the one never enabled.
        EXPECT_EQ( nullptr, first->getCamera2D() );
        EXPECT_EQ( nullptr, second->getCamera2D() );

        // Nothing to move any more.
        first->update( 0.f, 100.f );
    }

    TEST_F( CameraTarget2DTest, ATargetDestroyedFirstLeavesTheCameraAlone )
    {
        // The camera's holder destroys it at the end of the test, after the target is gone.
        NodeHolder<Camera2D> camera( "Camera2D" );
        CameraTarget2D * target = env->create<CameraTarget2D>( "CameraTarget2D" );
        target->setCamera2D( camera.get() );
        target->destroy();

        // The camera goes later without touching the target that went.
    }
}
