#pragma once

#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/box2f.h"
#include "Foundation/Math/mat4f.h"

#include <cstdint>

namespace Tavik
{
    namespace Helper
    {
        // Smallest and largest x and y over the outer ring; false, box untouched, for an empty ring.
        bool polygon_bbox( mt::box2f & _box, const Polygon & _polygon );

        // Crossing-number test: inside the outer ring and inside none of the inner rings.
        bool polygon_point_inside( const Polygon & _polygon, const mt::vec2f & _point );

        // Ear clipping of the outer ring: three points per triangle are appended. False when the ring
        // has fewer than three corners or no ear is found; triangles found until then stay.
        bool polygon_triangulate( const Polygon & _polygon, TVectorPoints & _points );

        // The same, appending three indices into the outer ring per triangle.
        bool polygon_triangulate_indices( const Polygon & _polygon, TVectorIndices & _indices );

        // _out becomes the outer ring of _in moved by _offset; inner rings are dropped.
        void polygon_transpose( Polygon & _out, const Polygon & _in, const mt::vec2f & _offset );

        // _out becomes the outer ring of _in through the 2D part of the world matrix; inner rings are dropped.
        void polygon_wm( Polygon & _out, const Polygon & _in, const mt::mat4f & _wm );

        void polygon_wm_and_transpose( Polygon & _out, const Polygon & _in, const mt::mat4f & _wm, const mt::vec2f & _offset );

        // Whether the two polygons share a point, either ring orientation accepted.
        bool polygon_intersects( const Polygon & _a, const Polygon & _b );

        // The first piece of what both polygons cover, its rings put in order; false, _piece
        // untouched, when they cover nothing together. Either ring orientation is accepted.
        bool polygon_intersection_first( const Polygon & _a, const Polygon & _b, Polygon & _piece );

        uint32_t polygon_size( const Polygon & _polygon );
        const mt::vec2f * polygon_point( const Polygon & _polygon );
        uint32_t polygon_inners( const Polygon & _polygon );
        uint32_t polygon_inner_size( const Polygon & _polygon, uint32_t _index );
        const mt::vec2f * polygon_inner_point( const Polygon & _polygon, uint32_t _index );
    }
}
