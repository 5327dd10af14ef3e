/*
 * Exercises the polygon helpers on a polygon that Boost.Geometry also accepts. Its rings are
 * stored closed, with the first point repeated at the end. The local builders make such rings from
 * a corner list. A cross-product sum measures the area of a flat triangle list, so triangulations
 * can be checked against the polygon's known area. The tests cover bounding boxes,
 * point-in-polygon with holes, triangulation into points and into ring indices, translation and
 * matrix transforms, ring accessors and intersection.
 */
#include "Foundation/Math/PolygonHelper.h"

#include <boost/geometry/algorithms/area.hpp>
#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/within.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using Tavik::Polygon;

namespace
{
    // Closes the ring: the last point repeats the first.
    void s_ring( Polygon::ring_type & _ring, std::initializer_list<mt::vec2f> _points )
    {
        _ring.assign( _points.begin(), _points.end() );
        // Repeating the first corner makes every ring one point longer than its corner count, so
        // three corners give a ring size of 4 in the tests below.
        _ring.push_back( *_points.begin() );
    }

    Polygon s_polygon( std::initializer_list<mt::vec2f> _points )
    {
        Polygon p;
        s_ring( p.outer(), _points );
        return p;
    }

    // Takes each consecutive triple as one triangle, worth half the absolute cross product of two
    // of its edges. For (0,0),(4,0),(0,3) that is |4*3 - 0*0| * 0.5 = 6. The i + 2 < size check
    // ignores a trailing one or two points.
    float s_trianglesArea( const Tavik::TVectorPoints & _points )
    {
        float area = 0.f;
        for( std::size_t i = 0; i + 2 < _points.size(); i += 3 )
        {
            const mt::vec2f & a = _points[i];
            const mt::vec2f & b = _points[i + 1];
            const mt::vec2f & c = _points[i + 2];
            area += std::fabs( (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) ) * 0.5f;
        }

        return area;
    }

    // The same 10 by 10 square in both windings. With y up, the first goes up the left side first
    // and the second runs along the bottom first.
    const std::initializer_list<mt::vec2f> s_squareCW = {{0.f, 0.f}, {0.f, 10.f}, {10.f, 10.f}, {10.f, 0.f}};
    const std::initializer_list<mt::vec2f> s_squareCCW = {{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};

    // An L: concave, six corners, area 75.
    const std::initializer_list<mt::vec2f> s_ell = {{0.f, 0.f}, {10.f, 0.f}, {10.f, 5.f}, {5.f, 5.f}, {5.f, 10.f}, {0.f, 10.f}};
}

TEST( PolygonHelper, BoundingBoxOfTheOuterRing )
{
    Polygon p = s_polygon( {{3.f, -1.f}, {7.f, 4.f}, {-2.f, 2.f}} );
    // The hole lies far outside the outer ring, so a box reaching 100 or 101 would show that inner
    // rings had been read.
    s_ring( p.inners().emplace_back(), {{100.f, 100.f}, {101.f, 100.f}, {100.f, 101.f}} );

    mt::box2f box;
    // The expected box is the minimum and maximum of the three outer corners: x from -2 to 7 and y
    // from -1 to 4.
    ASSERT_TRUE( Tavik::Helper::polygon_bbox( box, p ) );
    EXPECT_EQ( box.minimum, mt::vec2f( -2.f, -1.f ) );
    EXPECT_EQ( box.maximum, mt::vec2f( 7.f, 4.f ) );

    mt::box2f untouched( mt::vec2f( 1.f, 2.f ), mt::vec2f( 3.f, 4.f ) );
    // An empty polygon gives false and must leave the box as it was, which is checked on its
    // minimum.
    EXPECT_FALSE( Tavik::Helper::polygon_bbox( untouched, Polygon() ) );
    EXPECT_EQ( untouched.minimum, mt::vec2f( 1.f, 2.f ) );
}

TEST( PolygonHelper, PointInsideHonoursHoles )
{
    Polygon p = s_polygon( {{0.f, 0.f}, {0.f, 10.f}, {10.f, 10.f}, {10.f, 0.f}} );
    // The hole spans 4 to 6 on both axes, so (5,5) is inside it while (5,8) is only inside the
    // outer square.
    s_ring( p.inners().emplace_back(), {{4.f, 4.f}, {4.f, 6.f}, {6.f, 6.f}, {6.f, 4.f}} );
    p.inners().emplace_back(); // an empty hole is passed over

    struct Case
    {
        mt::vec2f point;
        bool inside;
    };

    const Case cases[] = {
        {{1.f, 1.f}, true},
        {{5.f, 5.f}, false},   // in the hole
        {{5.f, 8.f}, true},
        {{-1.f, 5.f}, false},
        {{5.f, 11.f}, false},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( Tavik::Helper::polygon_point_inside( p, c.point ), c.inside ) << c.point.x << "," << c.point.y;
    }

    // With no outer ring, no point is inside.
    EXPECT_FALSE( Tavik::Helper::polygon_point_inside( Polygon(), mt::vec2f( 0.f, 0.f ) ) );
}

TEST( PolygonHelper, TriangulatesEitherOrientationAndConcaveRings )
{
    struct Case
    {
        std::initializer_list<mt::vec2f> ring;
        std::size_t triangles;
        float area;
    };

    // A ring of n corners gives n - 2 triangles: 2 for each square, 4 for the six-cornered L and 1
    // for the triangle. The summed triangle areas must equal the polygon's area whatever the
    // winding.
    const Case cases[] = {
        {s_squareCW, 2, 100.f},
        {s_squareCCW, 2, 100.f},
        {s_ell, 4, 75.f},
        {{{0.f, 0.f}, {4.f, 0.f}, {0.f, 3.f}}, 1, 6.f},
    };

    for( const Case & c : cases )
    {
        Tavik::TVectorPoints points;
        ASSERT_TRUE( Tavik::Helper::polygon_triangulate( s_polygon( c.ring ), points ) );
        EXPECT_EQ( points.size(), c.triangles * 3 );
        EXPECT_FLOAT_EQ( s_trianglesArea( points ), c.area );

        Tavik::TVectorIndices indices;
        ASSERT_TRUE( Tavik::Helper::polygon_triangulate_indices( s_polygon( c.ring ), indices ) );
        // Indices point into the closed outer ring, so looking each one up must give back the same
        // point, in the same order, as the point triangulation.
        ASSERT_EQ( indices.size(), points.size() );

        Polygon p = s_polygon( c.ring );
        for( std::size_t i = 0; i != indices.size(); ++i )
        {
            EXPECT_EQ( p.outer()[indices[i]], points[i] );
        }
    }
}

TEST( PolygonHelper, TriangulationRefusesRingsWithoutThreeCorners )
{
    Tavik::TVectorPoints points;
    // Two corners and an empty polygon are both refused.
    EXPECT_FALSE( Tavik::Helper::polygon_triangulate( s_polygon( {{0.f, 0.f}, {5.f, 5.f}} ), points ) );
    EXPECT_FALSE( Tavik::Helper::polygon_triangulate( Polygon(), points ) );
    EXPECT_TRUE( points.empty() );

    // Three collinear corners have no ear: the tries run out.
    EXPECT_FALSE( Tavik::Helper::polygon_triangulate( s_polygon( {{0.f, 0.f}, {1.f, 0.f}, {2.f, 0.f}} ), points ) );
    // Failed calls add nothing to the output vector.
    EXPECT_TRUE( points.empty() );
}

TEST( PolygonHelper, TriangulationAppendsToWhatIsThere )
{
    Tavik::TVectorPoints points( 1 );
    ASSERT_TRUE( Tavik::Helper::polygon_triangulate( s_polygon( s_squareCW ), points ) );
    // The one existing point stays and the square's two triangles add six more: 1 + 6 = 7.
    EXPECT_EQ( points.size(), 7u );
}

TEST( PolygonHelper, TransposeAndWorldMatrixKeepOnlyTheOuterRing )
{
    Polygon in = s_polygon( {{0.f, 0.f}, {0.f, 2.f}, {2.f, 2.f}} );
    s_ring( in.inners().emplace_back(), {{0.5f, 0.5f}, {0.5f, 1.f}, {1.f, 1.f}} );

    Polygon out;
    s_ring( out.inners().emplace_back(), {{9.f, 9.f}, {9.f, 8.f}, {8.f, 8.f}} );

    // out held an inner ring beforehand, and the result has none. Its outer ring is in's three
    // corners plus the closing point, each moved by (10,20), so (2,2) becomes (12,22).
    Tavik::Helper::polygon_transpose( out, in, mt::vec2f( 10.f, 20.f ) );
    ASSERT_EQ( Tavik::Helper::polygon_size( out ), 4u );
    EXPECT_EQ( Tavik::Helper::polygon_inners( out ), 0u );
    EXPECT_EQ( Tavik::Helper::polygon_point( out )[2], mt::vec2f( 12.f, 22.f ) );

    mt::mat4f wm;
    mt::ident_m4( wm );
    // With these entries a point maps as x' = x * v0.x + y * v1.x + v3.x and y' = y + v3.y. So
    // (2,2) gives 2*2 + 2*1 + 5 = 11 and 2 + 6 = 8.
    wm.v0.x = 2.f;
    wm.v1.x = 1.f;
    wm.v3.x = 5.f;
    wm.v3.y = 6.f;

    Tavik::Helper::polygon_wm( out, in, wm );
    EXPECT_EQ( Tavik::Helper::polygon_point( out )[2], mt::vec2f( 2.f * 2.f + 2.f * 1.f + 5.f, 2.f + 6.f ) );

    // Corner (0,2) goes through the matrix to (0*2 + 2*1 + 5, 2 + 6) = (7,8), and the shift
    // (-5,-6) then brings it to (2,2). The matrix is therefore applied before the translation.
    Tavik::Helper::polygon_wm_and_transpose( out, in, wm, mt::vec2f( -5.f, -6.f ) );
    EXPECT_EQ( Tavik::Helper::polygon_point( out )[1], mt::vec2f( 2.f, 2.f ) );

    // In place: the output may be the input.
    Tavik::Helper::polygon_transpose( in, in, mt::vec2f( 1.f, 1.f ) );
    // (0,0) plus (1,1) gives (1,1). The inner ring is dropped even when output and input are the
    // same object.
    EXPECT_EQ( Tavik::Helper::polygon_point( in )[0], mt::vec2f( 1.f, 1.f ) );
    EXPECT_EQ( Tavik::Helper::polygon_inners( in ), 0u );
}

TEST( PolygonHelper, RingAccessorsAnswerOutOfRangeInnerRings )
{
    Polygon p = s_polygon( s_squareCW );
    s_ring( p.inners().emplace_back(), {{4.f, 4.f}, {4.f, 6.f}, {6.f, 6.f}} );

    EXPECT_EQ( Tavik::Helper::polygon_inners( p ), 1u );
    // The hole's three corners plus the closing point give 4.
    EXPECT_EQ( Tavik::Helper::polygon_inner_size( p, 0 ), 4u );
    EXPECT_EQ( Tavik::Helper::polygon_inner_point( p, 0 )[1], mt::vec2f( 4.f, 6.f ) );
    // Index 1 is past the only hole, and it answers with size 0 and a null pointer rather than
    // failing.
    EXPECT_EQ( Tavik::Helper::polygon_inner_size( p, 1 ), 0u );
    EXPECT_EQ( Tavik::Helper::polygon_inner_point( p, 1 ), nullptr );
}

TEST( PolygonHelper, BoostGeometryWorksOnThePolygon )
{
    Polygon p = s_polygon( s_squareCCW );
    // correct sets the winding and closure to what Boost.Geometry expects for this type before
    // area and within are asked.
    boost::geometry::correct( p );
    EXPECT_FLOAT_EQ( static_cast<float>(boost::geometry::area( p )), 100.f );
    EXPECT_TRUE( boost::geometry::within( mt::vec2f( 5.f, 5.f ), p ) );
    EXPECT_FALSE( boost::geometry::within( mt::vec2f( 15.f, 5.f ), p ) );
}

TEST( PolygonHelper, IntersectionOfEitherOrientationGivesTheCommonPiece )
{
    const Polygon square = s_polygon( {{0.f, 0.f}, {0.f, 4.f}, {4.f, 4.f}, {4.f, 0.f}} );
    const Polygon shifted = s_polygon( {{2.f, 2.f}, {6.f, 2.f}, {6.f, 6.f}, {2.f, 6.f}} );
    const Polygon far = s_polygon( {{10.f, 10.f}, {11.f, 10.f}, {11.f, 11.f}} );

    // The two squares wind opposite ways and overlap in the square from 2 to 4. The check must
    // hold in both argument orders.
    EXPECT_TRUE( Tavik::Helper::polygon_intersects( square, shifted ) );
    EXPECT_TRUE( Tavik::Helper::polygon_intersects( shifted, square ) );
    EXPECT_FALSE( Tavik::Helper::polygon_intersects( square, far ) );

    Polygon piece;
    ASSERT_TRUE( Tavik::Helper::polygon_intersection_first( square, shifted, piece ) );
    // The common piece is 2 by 2. fabs is used because Boost's area carries a sign that follows
    // the ring's winding.
    EXPECT_FLOAT_EQ( 4.f, std::fabs( boost::geometry::area( piece ) ) );

    mt::box2f box;
    ASSERT_TRUE( Tavik::Helper::polygon_bbox( box, piece ) );
    EXPECT_FLOAT_EQ( 2.f, box.minimum.x );
    EXPECT_FLOAT_EQ( 2.f, box.minimum.y );
    EXPECT_FLOAT_EQ( 4.f, box.maximum.x );
    EXPECT_FLOAT_EQ( 4.f, box.maximum.y );

    // Nothing in common: false, the piece untouched.
    Polygon kept = far;
    EXPECT_FALSE( Tavik::Helper::polygon_intersection_first( square, far, kept ) );
    // Comparing the outer ring size shows the output was not rewritten with a result.
    EXPECT_EQ( far.outer().size(), kept.outer().size() );
}
