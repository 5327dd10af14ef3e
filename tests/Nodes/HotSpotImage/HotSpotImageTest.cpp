/*
 * Tests the hotspot nodes that take their hit area from a resource: HotSpotImage, which hits
 * through an alpha mask, and HotSpotShape, which hits through a polygon. The fixture builds a mask
 * resource with mask() and hangs a HotSpotImage carrying it under root with image(). Each test
 * then drives the node's setters and transforms and checks its polygon, hit tests, activation,
 * resource reference counts and logged messages. Mask pixels are indexed row by row, so in a
 * 4-wide mask index 5 is pixel (1, 1) and index 10 is pixel (2, 2).
 */
#include "Support/Nodes/NodesFixture.h"

#include "Nodes/Arrow/Arrow.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"
#include "Nodes/HotSpotShape/HotSpotShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavik
{
    namespace
    {
        class HotSpotImageTest
            : public NodesFixture
        {
        protected:

            // A mask of _width x _height, transparent but for the pixels listed, which take
            // their alpha.
            TestResourceHIT * mask( const char * _name, std::uint32_t _width, std::uint32_t _height, std::initializer_list<std::pair<std::uint32_t, std::uint8_t>> _pixels )
            {
                // Level 0 holds one alpha byte per pixel, all zero to start, so any pixel not
                // listed stays transparent.
                std::vector<std::uint8_t> level0( _width * _height, 0 );

                for( const auto & pixel : _pixels )
                {
                    // The index is y * _width + x and must stay below _width * _height; a pixel
                    // listed twice keeps the alpha given last.
                    level0[pixel.first] = pixel.second;
                }

                TestResourceHIT * resource = NodesResources::make<TestResourceHIT>( "TestResourceHIT", _name );
                resource->setMask( _width, _height, level0 );

                return resource;
            }

            // Adding the node under root is what compiles it; the reference test shows the
            // resource holds exactly one reference once this returns.
            HotSpotImage * image( ResourceHIT * _resource )
            {
                HotSpotImage * hotspot = env->create<HotSpotImage>( "HotSpotImage", "Image" );
                hotspot->setResourceHIT( _resource );
                root->addChildren( hotspot );

                return hotspot;
            }
        };

        TEST_F( HotSpotImageTest, ItsPolygonIsTheMaskRectangleTurnedClockwise )
        {
            HotSpotImage * hotspot = image( mask( "Mask", 10, 20, {} ) );

            ASSERT_TRUE( hotspot->isCompile() );
            // The rectangle starts at the origin, goes down the left side first and repeats its
            // first point to close, so 10 x 20 gives five points.
            EXPECT_EQ( "0 0, 0 20, 10 20, 10 0, 0 0", testPolygonText( hotspot->getPolygon() ) );
            EXPECT_EQ( 10u, hotspot->getWidth() );
            EXPECT_EQ( 20u, hotspot->getHeight() );

            // The polygon test answers for the whole rectangle, transparent pixels included.
            EXPECT_TRUE( hotspot->testPolygon( mt::vec2f( 5.f, 5.f ), testPolygon( "-1 -1, -1 1, 1 1, 1 -1, -1 -1" ) ) );
            // The point test reads the mask, and the pixel under (5, 5) is transparent, so it
            // misses where the polygon test above hits.
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 5.f, 5.f ) ) );
        }

        TEST_F( HotSpotImageTest, TheMaskAnswersThroughTheInverseWorldMatrix )
        {
            // 4 x 4: pixel (1, 1) of alpha 1, pixel (2, 2) of alpha 200.
            HotSpotImage * hotspot = image( mask( "Mask", 4, 4, {{5, 1}, {10, 200}} ) );

            // A pixel hits only when its alpha, taken over 255, is above the threshold: alpha 200
            // gives about 0.784, which passes 0.78 but not 0.79, and alpha 1 gives about 0.004,
            // which fails 0.01. With threshold 0, pixel (0, 0) of alpha 0 still misses, and x of
            // 4.5 or -0.5 lies off the mask.
            const struct
            {
                float x;
                float y;
                float alpha;
                bool hit;
            } cases[] = {
                {1.5f, 1.5f, 0.f, true},
                {0.5f, 0.5f, 0.f, false},
                {2.5f, 2.5f, 0.f, true},
                {2.5f, 2.5f, 0.78f, true},
                {2.5f, 2.5f, 0.79f, false},
                {1.5f, 1.5f, 0.01f, false},
                {4.5f, 1.5f, 0.f, false},
                {-0.5f, 1.5f, 0.f, false},
            };

            for( const auto & c : cases )
            {
                SCOPED_TRACE( testing::Message() << c.x << " " << c.y << " " << c.alpha );

                hotspot->setAlphaTest( c.alpha );
                hotspot->setOutward( false );
                EXPECT_EQ( c.hit, hotspot->testPoint( mt::vec2f( c.x, c.y ) ) );
                hotspot->setOutward( true );
                // Outward turns every answer around, points off the mask included.
                EXPECT_EQ( !c.hit, hotspot->testPoint( mt::vec2f( c.x, c.y ) ) );
            }

            // Moved and scaled, the mask goes along.
            hotspot->setOutward( false );
            hotspot->setAlphaTest( 0.f );
            hotspot->setLocalPosition( mt::vec3f( 100.f, 200.f, 0.f ) );
            hotspot->setScale( mt::vec3f( 10.f, 10.f, 1.f ) );
            // World (115, 215) minus the position (100, 200) is (15, 15), and divided by the scale
            // of 10 it gives (1.5, 1.5), pixel (1, 1); (129, 229) maps to (2.9, 2.9), pixel (2,
            // 2), and (1.5, 1.5) maps off the mask.
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 115.f, 215.f ) ) );
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 1.5f, 1.5f ) ) );
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 129.f, 229.f ) ) );

            // The circle goes to the mask as the arrow gives it: a radius of 1 reads level 0.
            EXPECT_TRUE( hotspot->testRadius( mt::vec2f( 115.f, 215.f ), 1.f ) );
            // (105, 205) maps to local (0.5, 0.5), pixel (0, 0) of level 0, which is transparent.
            EXPECT_FALSE( hotspot->testRadius( mt::vec2f( 105.f, 205.f ), 1.f ) );
            // A radius of 3 reads level 1, where pixel (0, 0) holds the largest of its four.
            EXPECT_TRUE( hotspot->testRadius( mt::vec2f( 105.f, 205.f ), 3.f ) );
        }

        TEST_F( HotSpotImageTest, TheMaskFollowsWhenTheTransformationItHangsFromGoes )
        {
            // 4 x 4: pixel (1, 1) opaque.
            HotSpotImage * hotspot = image( mask( "Mask", 4, 4, {{5, 255}} ) );

            {
                // The holder exists only in this block; the checks after it show that once it is
                // destroyed its offset no longer applies to the hotspot.
                Transformation3D holder;
                holder.setLocalPosition( mt::vec3f( 100.f, 0.f, 0.f ) );
                hotspot->setRelationTransformation( &holder );

                // (101.5, 1.5) less the holder's offset of 100 is (1.5, 1.5), the opaque pixel.
                EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 101.5f, 1.5f ) ) );
                EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 1.5f, 1.5f ) ) );
            }

            // Back at its own place, without the holder's offset.
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 1.5f, 1.5f ) ) );
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 101.5f, 1.5f ) ) );
        }

        TEST_F( HotSpotImageTest, ResourcesAreTakenOnceAndGivenBack )
        {
            TestResourceHIT * first = mask( "First", 2, 2, {{0, 255}} );
            TestResourceHIT * second = mask( "Second", 8, 8, {} );

            HotSpotImage * hotspot = image( first );
            // Compiling took one reference on the resource.
            EXPECT_EQ( 1u, first->countReference() );

            // The same resource again changes nothing.
            hotspot->setResourceHIT( first );
            EXPECT_EQ( 1u, first->countReference() );

            hotspot->setResourceHIT( second );
            // Switching resources gives back the old reference before the new one is counted.
            EXPECT_EQ( 0u, first->countReference() );
            EXPECT_EQ( 1u, second->countReference() );
            EXPECT_EQ( "0 0, 0 8, 8 8, 8 0, 0 0", testPolygonText( hotspot->getPolygon() ) );
            EXPECT_TRUE( hotspot->isActivate() );

            // None: the old one goes back, the node can no longer compile and deactivates.
            hotspot->setResourceHIT( nullptr );
            EXPECT_EQ( 0u, second->countReference() );
            EXPECT_FALSE( hotspot->isCompile() );
            EXPECT_FALSE( hotspot->isActivate() );
            // The compile failure is both logged and turned into deactivation.
            EXPECT_TRUE( env->logger().contains( "HotSpotImage::_compile: 'Image' resource is null" ) );

            // Without a mask nothing is hit, and the size is told as not there.
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 0.5f, 0.5f ) ) );
            EXPECT_EQ( 0u, hotspot->getWidth() );
            EXPECT_TRUE( env->logger().contains( "HotSpot::getWidth Image not compiled" ) );
            EXPECT_EQ( 0u, hotspot->getHeight() );
            EXPECT_TRUE( env->logger().contains( "HotSpot::getHeight Image not compiled" ) );

            // A mask that does not compile leaves the node uncompiled.
            TestResourceHIT * broken = mask( "Broken", 2, 2, {} );
            // The test resource's flag makes its own compile fail, so enable() below cannot
            // activate the node.
            broken->failCompile = true;
            hotspot->setResourceHIT( broken );
            hotspot->enable();
            EXPECT_FALSE( hotspot->isActivate() );
            EXPECT_TRUE( env->logger().contains( "HotSpotImage::_compile: 'Image' can't compile HIT resource 'Broken'" ) );

            // The node's release gives back the reference it took.
            hotspot->setResourceHIT( first );
            // enable() compiles again with the working resource, taking its reference once more.
            hotspot->enable();
            EXPECT_EQ( 1u, first->countReference() );
            hotspot->release();
            // Release gives back the single reference, leaving the count at zero.
            EXPECT_EQ( 0u, first->countReference() );
        }

        TEST_F( HotSpotImageTest, AShapeHotSpotTakesThePolygonOfItsResource )
        {
            TestResourceShape * shape = NodesResources::make<TestResourceShape>( "TestResourceShape", "Zone" );
            shape->setPolygon( testPolygon( "0 0, 4 0, 0 4" ) );

            HotSpotShape * hotspot = env->create<HotSpotShape>( "HotSpotShape", "Shape" );
            root->addChildren( hotspot );
            // Added without a resource, the shape hotspot fails to compile and stays inactive.
            EXPECT_FALSE( hotspot->isActivate() );
            EXPECT_TRUE( env->logger().contains( "HotSpotShape::_compile: 'Shape' resource is null" ) );

            hotspot->setResourceShape( shape );
            hotspot->enable();
            ASSERT_TRUE( hotspot->isActivate() );
            // The resource's triangle comes back with its winding reversed and closed by repeating
            // its first point.
            EXPECT_EQ( "0 0, 0 4, 4 0, 0 0", testPolygonText( hotspot->getPolygon() ) );
            EXPECT_EQ( 1u, shape->countReference() );
            EXPECT_TRUE( hotspot->testPoint( mt::vec2f( 1.f, 1.f ) ) );
            // (1, 1) lies inside the triangle, where x + y is below 4, and (3, 3) outside it.
            EXPECT_FALSE( hotspot->testPoint( mt::vec2f( 3.f, 3.f ) ) );

            hotspot->setResourceShape( nullptr );
            EXPECT_EQ( 0u, shape->countReference() );
            EXPECT_FALSE( hotspot->isActivate() );
        }
    }
}
