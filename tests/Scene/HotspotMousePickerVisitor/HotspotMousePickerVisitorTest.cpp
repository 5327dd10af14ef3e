/*
 * Checks that the hotspot picker visitor, templated on the hotspot type, uses the arrow's click
 * mode to choose a point, radius or polygon test at the click's world position. AreaTests records
 * which test was called, with what arguments, and answers with a preset result. ArrowInMode writes
 * the click mode directly to reach values that no setter picks. The visitor starts with a false
 * result, and only visiting one of the two picking layer types sets it.
 */
#include "Scene/HotspotMousePickerVisitor/HotspotMousePickerVisitor.h"
#include "Support/Scene/TestCamera.h"
#include "Support/Scene/TestHotSpot.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Foundation/Math/PolygonHelper.h"

#include <gtest/gtest.h>

#include <functional>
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
                // Positions are printed by testPointText, which gives the "(25,50)" form in the
                // expected strings.
                call = "point " + testPointText( _point );
                return result;
            }

            bool testRadius( const mt::vec2f & _point, float _radius )
            {
                // The radius is cut to an int, so 7.f is written as "7".
                call = "radius " + testPointText( _point ) + " " + std::to_string( static_cast<int>(_radius) );
                return result;
            }

            bool testPolygon( const mt::vec2f & _point, const Polygon & _polygon )
            {
                call = "polygon " + testPointText( _point ) + " " + std::to_string( Helper::polygon_size( _polygon ) );
                return result;
            }

            // Returned by every test. The loop sets it to false to show that a second layer visit
            // overwrites the earlier answer.
            bool result = true;
            std::string call;
        };

        // The arrow in a click mode that none of its setters chooses.
        class ArrowInMode
            : public Arrow
        {
        public:
            void force( std::int32_t _mode )
            {
                // Writes the protected mode field directly, bypassing the setters.
                m_clickMode = _mode;
            }
        };

        TEST( HotspotMousePickerVisitorTest, TheArrowClickModeChoosesTheAreaTestAtTheWorldClickSpot )
        {
            RenderCamera camera;
            // With this 100×100 orthogonal camera, the click (0.25,0.5) lands at world (25,50) in
            // every case below.
            initOrthogonalTestCamera( camera, 100.f, 100.f );

            ArrowInMode * arrow = makeTestArrow<ArrowInMode>();
            Polygon polygon;
            // Three points in the outer ring, which is why the polygon case expects the size 3.
            polygon.outer() = {mt::vec2f( 0.f, 0.f ), mt::vec2f( 1.f, 0.f ), mt::vec2f( 0.f, 0.f )};

            const struct
            {
                std::function<void()> choose;
                const char * call;
                bool result;
            } cases[] = {
                // Only the point mode moves the spot by the click offset.
                {[&]() { arrow->setOffsetClick( mt::vec2f( 1.f, 2.f ) ); }, "point (26,52)", true},
                {[&]() { arrow->setRadius( 7.f ); }, "radius (25,50) 7", true},
                {[&]() { arrow->setPolygon( polygon ); }, "polygon (25,50) 3", true},
                {[&]() { arrow->force( 3 ); }, "", false},
                {[&]() { arrow->force( -1 ); }, "", false},
            };

            for( const auto & c : cases )
            {
                SCOPED_TRACE( c.call );

                AreaTests hotspot;
                c.choose();

                // Built before the mode-specific checks; the result is false until a picking layer
                // is visited.
                HotspotMousePickerVisitor<AreaTests> visitor( &hotspot, nullptr, &camera, mt::vec2f( 0.25f, 0.5f ), arrow );
                EXPECT_FALSE( visitor.getResult() );

                // The layer itself takes no part in the test; either picking layer gives one answer.
                static_cast<ConcreteVisitor<Layer2D> &>(visitor).accept( nullptr );
                EXPECT_EQ( c.result, visitor.getResult() );
                EXPECT_EQ( std::string( c.call ), hotspot.call );

                // With the answer now false, visiting the isometric layer makes the result false
                // again, for every mode.
                hotspot.result = false;
                static_cast<ConcreteVisitor<Layer2DIsometric> &>(visitor).accept( nullptr );
                EXPECT_FALSE( visitor.getResult() );
            }

            arrow->destroy();
        }

        TEST( HotspotMousePickerVisitorTest, ALayerThatDoesNotPickLeavesTheResultFalse )
        {
            Arrow * arrow = makeTestArrow();
            AreaTests hotspot;
            HotspotMousePickerVisitor<AreaTests> visitor( &hotspot, nullptr, nullptr, mt::vec2f( 0.5f, 0.5f ), arrow );

            // A hotspot node is not one of the picking layers, so visiting it runs no area test.
            TestHotSpot * node = TestHotSpot::make( "layer" );
            node->visit( &visitor );
            node->destroy();

            EXPECT_FALSE( visitor.getResult() );
            EXPECT_EQ( "", hotspot.call );

            arrow->destroy();
        }
    }
}
