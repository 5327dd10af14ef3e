#pragma once

#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <boost/geometry/core/cs.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/register/point.hpp>

#include <cstdint>
#include <vector>

BOOST_GEOMETRY_REGISTER_POINT_2D( mt::vec2f, float, boost::geometry::cs::cartesian, x, y )

namespace Tavik
{
    // An outer ring and any number of inner rings (holes). Rings are closed: the last point
    // repeats the first. Both the points and the rings allocate from the pooled allocator.
    typedef boost::geometry::model::polygon<mt::vec2f, true, true, std::vector, std::vector, tessel::stl_allocator, tessel::stl_allocator> Polygon;

    typedef std::vector<Polygon, tessel::stl_allocator<Polygon>> TVectorPolygon;

    typedef std::vector<mt::vec2f, tessel::stl_allocator<mt::vec2f>> TVectorPoints;
    typedef std::vector<uint16_t, tessel::stl_allocator<uint16_t>> TVectorIndices;
}
