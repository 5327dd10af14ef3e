/*
 * Tests a 2D layer that, once given a viewport rectangle, holds its own camera and viewport node
 * as children and renders through them. These nodes are dropped when the scene is disabled and
 * rebuilt from the kept rectangle when it is enabled again. They also follow the layer's position
 * and clip what the layer's subtree draws. Each test starts from a fresh Scene holding one
 * Layer2D, built from the shared NodesEnvironment, and tears the scene down afterwards.
 */
#include "Support/Nodes/MatrixExpect.h"
#include "Support/Nodes/NodesEnvironment.h"
#include "Support/Nodes/TestResourceImage.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/Layer2D/Layer2D.h"
#include "Nodes/RenderViewport/RenderViewport.h"
#include "Nodes/Sprite/Sprite.h"

#include "Scene/Scene/Scene.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        class Layer2DTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                // The environment is one shared object for every test, so its logger is cleared to
                // keep messages from earlier tests out of this one.
                env = &NodesEnvironment::get();
                env->logger().clear();

                scene = env->create<Scene>( "Scene", "Scene" );
                layer = env->create<Layer2D>( "Layer2D", "Layer" );
                // Adding the layer under the scene lets scene->enable() and scene->disable()
                // activate and deactivate it along with the scene.
                scene->addChildren( layer );
            }

            void TearDown() override
            {
                // Only the scene is destroyed here; the layer and anything added under it get no
                // destroy call of their own.
                scene->destroy();

                // Only the drawing test makes an image; in the other tests it stays null.
                if( image != nullptr )
                {
                    image->destroy();
                }
            }

            // Counts the layer's direct children; in the tests that add no child, the viewport
            // camera and viewport node are the only ones, giving 2 with a viewport and 0 without.
            std::uint32_t children() const
            {
                return layer->getChildren().size();
            }

            NodesEnvironment * env = nullptr;
            Scene * scene = nullptr;
            Layer2D * layer = nullptr;
            TestResourceImage * image = nullptr;
        };
    }

    TEST_F( Layer2DTest, AViewportMakesItsCameraAndViewportNodesAndActivationRebuildsThem )
    {
        // The viewport is set while the scene is still disabled, so this checks that the nodes are
        // built at once rather than on activation.
        layer->setViewport( Viewport( 16.f, 8.f, 48.f, 40.f ) );

        // Made at once, inactive as the layer is.
        ASSERT_NE( nullptr, layer->getViewportCamera() );
        ASSERT_NE( nullptr, layer->getViewportNode() );
        EXPECT_EQ( 2u, this->children() );
        // With a viewport of its own, the layer's render camera and render viewport are its own
        // nodes.
        EXPECT_EQ( layer->getViewportCamera(), layer->getRenderCamera() );
        EXPECT_EQ( layer->getViewportNode(), layer->getRenderViewport() );

        ASSERT_TRUE( scene->enable() );
        // Enabling does not add a second pair of nodes; the count stays at two.
        EXPECT_EQ( 2u, this->children() );
        EXPECT_TRUE( viewportIs( layer->getViewportNode()->getViewport(), 16.f, 8.f, 48.f, 40.f ) );
        EXPECT_TRUE( viewportIs( layer->getViewportCamera()->getCameraRenderport(), 16.f, 8.f, 48.f, 40.f ) );

        // Disabling destroys both nodes, and the getters go null, but the rectangle itself is
        // kept, as hasViewport() shows.
        scene->disable();
        EXPECT_EQ( nullptr, layer->getViewportCamera() );
        EXPECT_EQ( nullptr, layer->getRenderCamera() );
        EXPECT_EQ( nullptr, layer->getRenderViewport() );
        EXPECT_EQ( 0u, this->children() );
        EXPECT_TRUE( layer->hasViewport() );

        // Re-enabling rebuilds the pair from the kept rectangle with the same numbers.
        ASSERT_TRUE( scene->enable() );
        ASSERT_NE( nullptr, layer->getViewportNode() );
        EXPECT_EQ( 2u, this->children() );
        EXPECT_TRUE( viewportIs( layer->getViewportNode()->getViewport(), 16.f, 8.f, 48.f, 40.f ) );

        // A new rectangle goes to the same two nodes.
        Camera2D * camera = layer->getViewportCamera();
        layer->setViewport( Viewport( 0.f, 0.f, 32.f, 24.f ) );
        // The camera pointer is unchanged, so setting a new rectangle on an active layer reuses
        // the existing nodes instead of replacing them.
        EXPECT_EQ( camera, layer->getViewportCamera() );
        EXPECT_EQ( 2u, this->children() );
        EXPECT_TRUE( viewportIs( layer->getViewportNode()->getViewport(), 0.f, 0.f, 32.f, 24.f ) );
    }

    TEST_F( Layer2DTest, RemovingTheViewportGoesBackToTheInheritedOnes )
    {
        ASSERT_TRUE( scene->enable() );

        // Removing a viewport the layer never had leaves it with no children.
        layer->removeViewport();
        EXPECT_EQ( 0u, this->children() );

        layer->setViewport( Viewport( 0.f, 0.f, 32.f, 24.f ) );
        EXPECT_EQ( 2u, this->children() );

        layer->removeViewport();
        EXPECT_FALSE( layer->hasViewport() );
        EXPECT_EQ( 0u, this->children() );
        // With no viewport of its own, the layer returns null for both render getters.
        EXPECT_EQ( nullptr, layer->getRenderCamera() );
        EXPECT_EQ( nullptr, layer->getRenderViewport() );
    }

    TEST_F( Layer2DTest, MovingTheLayerMovesItsViewportAndCameraAlike )
    {
        layer->setViewport( Viewport( 0.f, 0.f, 32.f, 24.f ) );
        ASSERT_TRUE( scene->enable() );

        layer->setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );

        // The rectangle (0, 0, 32, 24) shifted by the position (10, 20) gives (10, 20, 42, 44);
        // both corners move, so the size stays 32 by 24.
        EXPECT_TRUE( viewportIs( layer->getViewportNode()->getViewport(), 10.f, 20.f, 42.f, 44.f ) );
        EXPECT_TRUE( viewportIs( layer->getViewportCamera()->getCameraRenderportWorld(), 10.f, 20.f, 42.f, 44.f ) );
    }

    TEST_F( Layer2DTest, CameraToLocalAddsTheRenderportCorner )
    {
        NodeHolder<Camera2D> camera( "Camera2D" );
        camera->setRenderport( Viewport( 100.f, 20.f, 900.f, 620.f ) );
        camera->setFixedRenderport( true );

        // The point is offset by the renderport's top-left corner: (5, 5) + (100, 20) = (105, 25).
        mt::vec2f local = layer->cameraToLocal( camera.get(), mt::vec2f( 5.f, 5.f ) );
        EXPECT_EQ( 105.f, local.x );
        EXPECT_EQ( 25.f, local.y );
    }

    TEST_F( Layer2DTest, ItsSubtreeIsDrawnOnlyInsideItsViewport )
    {
        image = TestResourceImage::make( "Red" );
        // The red image is as large as the window, so the sprite alone would cover every pixel and
        // only the viewport can leave black ones.
        image->setSolid( NodesEnvironment::WIDTH, NodesEnvironment::HEIGHT, 0xFFFF0000u );

        Sprite * sprite = env->create<Sprite>( "Sprite" );
        sprite->setResourceImage( image );
        layer->addChildren( sprite );
        layer->setViewport( Viewport( 16.f, 8.f, 48.f, 40.f ) );
        ASSERT_TRUE( scene->enable() );

        ASSERT_TRUE( env->frame( [&]()
        {
            // The scene is drawn with the full window viewport and camera; the layer narrows this
            // to its own rectangle.
            scene->render( env->fullViewport(), env->windowCamera(), 0 );
        } ) );

        // The viewport (16, 8, 48, 40) covers pixels 16 to 47 across and 8 to 39 down, so its two
        // inner corners are red. Columns 15 and 48 and rows 7 and 40, each one pixel outside, stay
        // black.
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 16, 8 ) ) );
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 47, 39 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 15, 8 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 48, 20 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 20, 7 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 20, 40 ) ) );
    }
}
