/*
 * Tests how a path-finder map gets cell weights from a named resource, and the order in which maps
 * are drawn. `TestImageData` stands in for a decoded image: its `_compile` either fails or copies
 * the given pixels into its buffer. `TestOtherResource` is a resource that is not image data. The
 * weights test registers these in the test resource service and calls the script function
 * `setPathFinderMapWeight`. The drawing test renders two maps through the module service and
 * compares where their lines appear.
 */
#include "Support/Modules/ScriptTest.h"

#include "Modules/PathFinderMap/PathFinderMap.h"

#include "Resources/ResourceImageData/ResourceImageData.h"

#include "Interface/Kernel/ModuleServiceInterface.h"

#include "Foundation/tessel/allocator.h"

#include <cstring>
#include <vector>

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        // Image data whose decoded pixels the test gives.
        class TestImageData
            : public ResourceImageData
        {
        public:
            // Raw pixel bytes; each byte becomes one cell weight, row by row.
            std::vector<std::uint8_t> pixels;
            // When true, `_compile` fails, as if decoding had failed.
            bool fails = false;

        protected:
            bool _compile() override
            {
                if( fails == true )
                {
                    return false;
                }

                // Makes the compiled image buffer a copy of `pixels`, with its size set to the
                // pixel count.
                m_buffer = static_cast<unsigned char *>(::tessel_malloc( pixels.size() + 1 ));
                std::memcpy( m_buffer, pixels.data(), pixels.size() );
                m_bufferSize = pixels.size();

                return true;
            }
        };

        // A resource that is not image data, used to check the type test in
        // `setPathFinderMapWeight`.
        class TestOtherResource
            : public ResourceReference
        {
        public:
            void accept( ResourceVisitor * ) override
            {
            }
        };

        class ModulePathFinderTest
            : public ScriptTest
        {
        protected:
            // The tests register stack-allocated resources, so the service is cleared before those
            // objects go away.
            void TearDown() override
            {
                environment.resourceService().clear();

                ScriptTest::TearDown();
            }
        };

        TEST_F( ModulePathFinderTest, WeightsComeFromAnImageDataResourceOfEnoughBytes )
        {
            TestImageData weights;
            weights.setName( constString( "Weights" ) );
            weights.pixels = {0, 2, 3, 4, 5, 255};

            TestImageData small;
            small.pixels = {9, 9, 9, 9, 9};

            TestImageData broken;
            broken.fails = true;

            TestOtherResource other;

            TestResourceService & resources = environment.resourceService();
            resources.add( "Weights", &weights );
            resources.add( "Small", &small );
            resources.add( "Broken", &broken );
            resources.add( "Other", &other );

            // 48 × 32 with cells of 16 gives a grid of 3 × 2, which needs 6 weight bytes.
            run( "m = createPathFinderMap()\nm.setMap(48, 32, 16, 0)\n" );

            PathFinderMap * map = extractObject<PathFinderMap>( "m" );
            ASSERT_NE( nullptr, map );

            EXPECT_TRUE( check( "setPathFinderMapWeight(m, 'Missing') is False" ) );
            EXPECT_TRUE( check( "setPathFinderMapWeight(m, 'Broken') is False" ) );
            EXPECT_TRUE( check( "setPathFinderMapWeight(None, 'Weights') is False" ) );

            EXPECT_TRUE( check( "setPathFinderMapWeight(m, 'Other') is False" ) );
            EXPECT_TRUE( logger.contains( LM_ERROR, "setPathFinderMapWeight resource 'Other' is not an image data resource" ) );

            EXPECT_TRUE( check( "setPathFinderMapWeight(m, 'Small') is False" ) );
            // Five bytes are fewer than the 6 needed, so the weights are refused.
            EXPECT_TRUE( logger.contains( LM_ERROR, "PathFinderMap::setWeights weights 5 bytes need 6 (3 x 2)" ) );
            // After the refusal the grid keeps its weight of 1.
            EXPECT_EQ( 1, map->getGrid().at( 0, 0 ).weight );
            // A refused compile still releases the buffer it took.
            EXPECT_EQ( nullptr, small.getImageBuffer() );

            EXPECT_TRUE( check( "setPathFinderMapWeight(m, 'Weights') is True" ) );
            // Pixel 0 at (0, 0) still reads as weight 1.
            EXPECT_EQ( 1, map->getGrid().at( 0, 0 ).weight );
            EXPECT_EQ( 2, map->getGrid().at( 1, 0 ).weight );
            // Cell (2, 1) is byte 2 + 1 × 3 = 5 in row order, which holds 255.
            EXPECT_EQ( 255, map->getGrid().at( 2, 1 ).weight );

            // The reference taken for the weights is given back.
            EXPECT_EQ( nullptr, weights.getImageBuffer() );
        }

        // Each map's first obstacle starts at a distinct x (1001 or 2001), so each map's lines can
        // be picked out in the render log.
        TEST_F( ModulePathFinderTest, MapsAreDrawnInCreationOrder )
        {
            run( "first = createPathFinderMap()\nsecond = createPathFinderMap()\n"
                "first.setMap(96, 64, 16, 0)\nsecond.setMap(96, 64, 16, 0)\n"
                "first.addObstacle([(1001, 0), (1001, 1), (1002, 1)])\n"
                "second.addObstacle([(2001, 0), (2001, 1), (2002, 1)])\n" );

            RecordingRenderService & render = environment.renderService();
            render.reset( 8192 );

            // Flag 0x1 draws the maps; the call with 0x0 below draws nothing.
            environment.moduleService()->render( nullptr, nullptr, 0x1 );

            // `size()` marks "not found yet"; the loop keeps only the first matching index for
            // each map.
            std::size_t first = render.lines.size();
            std::size_t second = render.lines.size();

            for( std::size_t index = 0; index != render.lines.size(); ++index )
            {
                float x = render.lines[index].a.position.x;

                if( x == 1001.f && first == render.lines.size() )
                {
                    first = index;
                }

                if( x == 2001.f && second == render.lines.size() )
                {
                    second = index;
                }
            }

            ASSERT_LT( first, render.lines.size() );
            ASSERT_LT( second, render.lines.size() );
            // The first map created drew before the second.
            EXPECT_LT( first, second );

            render.reset( 8192 );
            environment.moduleService()->render( nullptr, nullptr, 0x0 );
            EXPECT_TRUE( render.lines.empty() );
        }
    }
}
