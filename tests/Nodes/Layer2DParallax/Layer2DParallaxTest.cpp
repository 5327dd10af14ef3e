/*
 * Tests a parallax layer that draws its children four times per frame through four tile cameras.
 * The tile cameras lie in a two-by-two grid spaced by the layer's size and are shifted against the
 * scene camera by a per-axis factor. The fixture builds a Scene holding the layer, plus a separate
 * Camera2D whose fixed renderport is the window's size. draw() renders one frame through that
 * camera, after which the tile cameras and the read-back pixels can be checked.
 */
#include "Support/Nodes/MatrixExpect.h"
#include "Support/Nodes/NodesEnvironment.h"
#include "Support/Nodes/TestResourceImage.h"

#include "Support/Scene/TestNode.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/Layer2DParallax/Layer2DParallax.h"
#include "Nodes/Sprite/Sprite.h"

#include "Scene/Scene/Scene.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        class Layer2DParallaxTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                env = &NodesEnvironment::get();
                env->logger().clear();

                scene = env->create<Scene>( "Scene", "Scene" );
                layer = env->create<Layer2DParallax>( "Layer2DParallax", "Parallax" );
                scene->addChildren( layer );

                camera = env->create<Camera2D>( "Camera2D", "Camera" );
                camera->setRenderport( Viewport( 0.f, 0.f, float( NodesEnvironment::WIDTH ), float( NodesEnvironment::HEIGHT ) ) );
                camera->setFixedRenderport( true );
                // The camera is not part of the scene, so it has to be enabled by itself.
                ASSERT_TRUE( camera->enable() );
            }

            void TearDown() override
            {
                scene->destroy();
                // The camera lies outside the scene, so destroying the scene does not reach it.
                camera->destroy();

                if( image != nullptr )
                {
                    image->destroy();
                }
            }

            void draw()
            {
                // A failed ASSERT inside this void helper only returns from draw(); the calling
                // test goes on.
                ASSERT_TRUE( env->frame( [&]()
                {
                    scene->render( env->fullViewport(), camera, 0 );
                } ) );
            }

            NodesEnvironment * env = nullptr;
            Scene * scene = nullptr;
            Layer2DParallax * layer = nullptr;
            Camera2D * camera = nullptr;
            TestResourceImage * image = nullptr;
        };
    }

    TEST_F( Layer2DParallaxTest, TileOriginAndViewFollowTheFactor )
    {
        struct Case
        {
            mt::vec2f factor;
            float cameraX;
            float viewX;
            float tileX;
        };

        // The view is the camera position times minus the factor: 3000 × 0.5 gives −1500. The tile
        // origin is the multiple of the layer width at or below the shifted position: 1500 / 1024
        // rounds down to 1, giving 1024, and 3000 / 1024 gives 2, giving 2048.
        const Case cases[] = {
            {{0.5f, 1.f}, 3000.f, -1500.f, 1024.f},
            {{1.f, 1.f}, 3000.f, -3000.f, 2048.f},
            // A factor of 0 freezes the layer on that axis.
            {{0.f, 1.f}, 3000.f, 0.f, 0.f},
        };

        layer->setSize( mt::vec2f( 1024.f, 768.f ) );
        ASSERT_TRUE( scene->enable() );

        for( const Case & c : cases )
        {
            layer->setParallaxFactor( c.factor );
            camera->setLocalPosition( mt::vec3f( c.cameraX, 0.f, 0.f ) );

            this->draw();

            // Bit 0 of the index picks the column and bit 1 the row. So tile 3 lies one layer
            // width (1024) right and one layer height (768) down from tile 0.
            for( std::uint32_t index = 0; index != 4; ++index )
            {
                const RenderCamera & tile = layer->getTileCamera( index );

                EXPECT_EQ( c.viewX, tile.getCameraViewMatrix().v3.x ) << c.factor.x;
                EXPECT_EQ( 0.f, tile.getCameraViewMatrix().v3.y );
                EXPECT_EQ( c.tileX + 1024.f * float( index & 1 ), tile.getCameraWorldMatrix().v3.x ) << c.factor.x << " tile " << index;
                EXPECT_EQ( 768.f * float( index >> 1 ), tile.getCameraWorldMatrix().v3.y ) << c.factor.x << " tile " << index;
                // Every tile draws with the scene camera's own projection.
                EXPECT_TRUE( tile.getCameraProjectionMatrix() == camera->getCameraProjectionMatrix() );
            }
        }
    }

    TEST_F( Layer2DParallaxTest, ItsChildrenAreDrawnFourTimesAFrame )
    {
        int renders = 0;
        TestNode * child = TestNode::make( "Counted" );
        child->onRender = [&renders]( TestNode * ) { ++renders; };
        layer->addChildren( child );
        layer->setSize( mt::vec2f( 32.f, 24.f ) );
        ASSERT_TRUE( scene->enable() );

        this->draw();
        // One render per tile: four.
        EXPECT_EQ( 4, renders );
    }

    TEST_F( Layer2DParallaxTest, TheTilesRepeatTheContentEveryLayerSize )
    {
        image = TestResourceImage::make( "Red" );
        // An 8 by 8 red square at the layer's origin, inside a layer of 32 by 24. Its copies
        // therefore start at x 0 and 32 and at y 0 and 24.
        image->setSolid( 8, 8, 0xFFFF0000u );

        Sprite * sprite = env->create<Sprite>( "Sprite" );
        sprite->setResourceImage( image );
        layer->addChildren( sprite );
        layer->setSize( mt::vec2f( 32.f, 24.f ) );
        ASSERT_TRUE( scene->enable() );

        this->draw();

        // Pixels 4 and 36 across, 4 and 28 down, each fall 4 into one of the four copies.
        for( std::int32_t y : {4, 28} )
        {
            for( std::int32_t x : {4, 36} )
            {
                EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( x, y ) ) ) << x << ":" << y;
            }
        }

        // Pixel (20, 4) lies between copies across, and (4, 16) lies between them down.
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 20, 4 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 4, 16 ) ) );

        // The camera moved right by 8 at half speed: the content moves left by 4.
        layer->setParallaxFactor( mt::vec2f( 0.5f, 1.f ) );
        // With the view at −4, the copies span −4 to 4 and 28 to 36 across. Pixels 0 and 32 are
        // red, while 5 lies just past the first copy.
        camera->setLocalPosition( mt::vec3f( 8.f, 0.f, 0.f ) );
        this->draw();

        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 0, 4 ) ) );
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 32, 4 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 5, 4 ) ) );
    }

    TEST_F( Layer2DParallaxTest, ALayerOfNoSizeDrawsOnceAndSaysSoOnce )
    {
        int renders = 0;
        TestNode * child = TestNode::make( "Counted" );
        child->onRender = [&renders]( TestNode * ) { ++renders; };
        layer->addChildren( child );
        ASSERT_TRUE( scene->enable() );

        this->draw();
        this->draw();

        // With setSize never called, each frame draws the child once instead of four times. The
        // size message is logged only once over two frames, and the tile matrices still hold
        // finite numbers.
        EXPECT_EQ( 2, renders );
        EXPECT_EQ( 1u, env->logger().count( "Layer2DParallax::render 'Parallax' size" ) );
        EXPECT_TRUE( isFinite( layer->getTileCamera( 0 ).getCameraWorldMatrix() ) );
    }
}
