#pragma once

#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/box2f.h"
#include "Foundation/Math/mat4f.h"

#include <cstdint>

namespace Helper
{
    // Smallest and largest x and y over the outer ring; false, box untouched, for an empty ring.
    bool polygon_bbox( mt::box2f & _box, const Tavik::Polygon & _polygon );

    // Crossing-number test: inside the outer ring and inside none of the inner rings.
    bool polygon_point_inside( const Tavik::Polygon & _polygon, const mt::vec2f & _point );

    // Ear clipping of the outer ring: three points per triangle are appended. False when the ring
    // has fewer than three corners or no ear is found; triangles found until then stay.
    bool polygon_triangulate( const Tavik::Polygon & _polygon, Tavik::TVectorPoints & _points );

    // The same, appending three indices into the outer ring per triangle.
    bool polygon_triangulate_indices( const Tavik::Polygon & _polygon, Tavik::TVectorIndices & _indices );

    // _out becomes the outer ring of _in moved by _offset; inner rings are dropped.
    void polygon_transpose( Tavik::Polygon & _out, const Tavik::Polygon & _in, const mt::vec2f & _offset );

    // _out becomes the outer ring of _in through the 2D part of the world matrix; inner rings are dropped.
    void polygon_wm( Tavik::Polygon & _out, const Tavik::Polygon & _in, const mt::mat4f & _wm );

    void polygon_wm_and_transpose( Tavik::Polygon & _out, const Tavik::Polygon & _in, const mt::mat4f & _wm, const mt::vec2f & _offset );

    uint32_t polygon_size( const Tavik::Polygon & _polygon );
    const mt::vec2f * polygon_point( const Tavik::Polygon & _polygon );
    uint32_t polygon_inners( const Tavik::Polygon & _polygon );
    uint32_t polygon_inner_size( const Tavik::Polygon & _polygon, uint32_t _index );
    const mt::vec2f * polygon_inner_point( const Tavik::Polygon & _polygon, uint32_t _index );
}
