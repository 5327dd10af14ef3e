#include "Scene/HotspotMousePickerVisitor/HotspotMousePickerVisitor.h"
#include "Support/Scene/TestHotSpot.h"

#include "Foundation/Math/PolygonHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavik
{
    namespace
    {
        // Answers each area test with a set result and remembers the call.
        struct AreaTests
        {
            bool testPoint( const mt::vec2f & _point )
            {
                call = "point " + testPointText( _point );
                return result;
            }

            bool testRadius( const mt::vec2f & _point, float _radius )
            {
                call = "radius " + testPointText( _point ) + " " + std::to_string( static_cast<int>(_radius) );
                return result;
            }

            bool testPolygon( const mt::vec2f & _point, const Polygon & _polygon )
            {
                call = "polygon " + testPointText( _point ) + " " + std::to_string( Helper::polygon_size( _polygon ) );
                return result;
            }

            bool result = true;
            std::string call;
        };

        TEST( HotspotMousePickerVisitorTest, TheArrowClickModeChoosesTheAreaTestAtTheWorldClickSpot )
        {
            const struct
            {
                std::int32_t mode;
                const char * call;
                bool result;
            } cases[] = {
                {ArrowInterface::ECM_POINT, "point (26,52)", true},
                {ArrowInterface::ECM_RADIUS, "radius (26,52) 7", true},
                {ArrowInterface::ECM_POLYGON, "polygon (26,52) 3", true},
                {3, "", false},
                {-1, "", false},
            };

            TestArrow arrow;
            arrow.clickOffset = mt::vec2f( 1.f, 2.f );
            arrow.radius = 7.f;
            arrow.polygon.outer() = {mt::vec2f( 0.f, 0.f ), mt::vec2f( 1.f, 0.f ), mt::vec2f( 0.f, 0.f )};

            for( const auto & c : cases )
            {
                SCOPED_TRACE( c.mode );

                AreaTests hotspot;
                arrow.clickMode = c.mode;

                HotspotMousePickerVisitor<AreaTests> visitor( &hotspot, nullptr, nullptr, mt::vec2f( 0.25f, 0.5f ), &arrow );
                EXPECT_FALSE( visitor.getResult() );

                // The layer itself takes no part in the test; either picking layer gives one answer.
                static_cast<ConcreteVisitor<Layer2D> &>(visitor).accept( nullptr );
                EXPECT_EQ( c.result, visitor.getResult() );
                EXPECT_EQ( std::string( c.call ), hotspot.call );

                hotspot.result = false;
                static_cast<ConcreteVisitor<Layer2DIsometric> &>(visitor).accept( nullptr );
                EXPECT_FALSE( visitor.getResult() );
            }
        }

        TEST( HotspotMousePickerVisitorTest, ALayerThatDoesNotPickLeavesTheResultFalse )
        {
            TestArrow arrow;
            AreaTests hotspot;
            HotspotMousePickerVisitor<AreaTests> visitor( &hotspot, nullptr, nullptr, mt::vec2f( 0.5f, 0.5f ), &arrow );

            TestHotSpot * node = TestHotSpot::make( "layer" );
            node->visit( &visitor );
            node->destroy();

            EXPECT_FALSE( visitor.getResult() );
            EXPECT_EQ( "", hotspot.call );
        }
    }
}
