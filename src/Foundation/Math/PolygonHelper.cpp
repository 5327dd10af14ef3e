/*
 * Geometry helpers for the closed-ring Polygon type. Point tests, areas and ear-clipping
 * triangulation are computed by hand on the outer ring. Intersection tests use Boost.Geometry on
 * corrected copies. Triangulation emits outer-ring indices through a callback, so the point output
 * and the 16-bit index output share one algorithm. The transforms rebuild only the outer ring and
 * drop any holes.
 */
#include "Foundation/Math/PolygonHelper.h"

#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/intersection.hpp>
#include <boost/geometry/algorithms/intersects.hpp>

#include <limits>

namespace Tavik
{
    namespace Helper
    {
        namespace
        {
            typedef Polygon::ring_type Ring;

            // Even-odd crossing test that counts the edges a rightward ray from the point crosses.
            // The caller must pass a non-empty ring, since j starts at count - 1.
            bool s_ring_point_inside( const Ring & _ring, const mt::vec2f & _point )
            {
                bool inside = false;

                Ring::size_type count = _ring.size();
                Ring::size_type j = count - 1;
                for( Ring::size_type i = 0; i != count; ++i )
                {
                    const mt::vec2f & pi = _ring[i];
                    const mt::vec2f & pj = _ring[j];

                    // Only edges that straddle the point's y pass the first test, so pj.y - pi.y
                    // is never zero in the division. The closing edge from the last point to the
                    // first is degenerate and never counts.
                    if( (pi.y > _point.y) != (pj.y > _point.y)
                        && _point.x < (_point.y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y) + pi.x )
                    {
                        inside = !inside;
                    }

                    j = i;
                }

                return inside;
            }

            float s_ring_area( const Ring & _ring )
            {
                Ring::size_type count = _ring.size();
                // A closed ring needs at least four points, three corners plus the repeated first
                // point, to enclose any area.
                if( count < 4 )
                {
                    return 0.f;
                }

                float area = 0.f;
                // The closing point is included, so the last term joins the final corner back to
                // the first without wrapping. The sign is the opposite of the usual shoelace
                // formula, so a counter-clockwise ring with y up gives a negative area.
                for( Ring::size_type k = 0; k + 1 != count; ++k )
                {
                    const mt::vec2f & a = _ring[k];
                    const mt::vec2f & b = _ring[k + 1];
                    area += a.y * b.x - a.x * b.y;
                }

                return area * 0.5f;
            }

            // Signed areas of the outer and inner rings are summed. Triangulation uses only the
            // sign of this total.
            float s_polygon_area( const Polygon & _polygon )
            {
                float area = s_ring_area( _polygon.outer() );
                for( const Ring & inner : _polygon.inners() )
                {
                    area += s_ring_area( inner );
                }

                return area;
            }

            bool s_inside_triangle( const mt::vec2f & _a, const mt::vec2f & _b, const mt::vec2f & _c, const mt::vec2f & _p )
            {
                // Each value is a cross product that tells which side of one edge _p lies on. Zero
                // counts as inside, so a point on an edge also blocks an ear.
                float ab = (_c.x - _b.x) * (_p.y - _b.y) - (_c.y - _b.y) * (_p.x - _b.x);
                float ca = (_a.x - _c.x) * (_p.y - _c.y) - (_a.y - _c.y) * (_p.x - _c.x);
                float bc = (_b.x - _a.x) * (_p.y - _a.y) - (_b.y - _a.y) * (_p.x - _a.x);

                return ab >= 0.f && bc >= 0.f && ca >= 0.f;
            }

            template<class V>
            bool s_snip( const Ring & _ring, uint32_t _u, uint32_t _v, uint32_t _w, uint32_t _nv, const V & _vertices )
            {
                const mt::vec2f & a = _ring[_vertices[_u]];
                const mt::vec2f & b = _ring[_vertices[_v]];
                const mt::vec2f & c = _ring[_vertices[_w]];

                // A non-positive cross product means the middle corner is reflex or the three
                // points are nearly collinear, so it cannot be cut as an ear.
                if( (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 1e-10f )
                {
                    return false;
                }

                // No other remaining vertex may lie in the candidate triangle, or cutting it would
                // overlap the rest of the polygon.
                for( uint32_t p = 0; p != _nv; ++p )
                {
                    if( p == _u || p == _v || p == _w )
                    {
                        continue;
                    }

                    if( s_inside_triangle( a, b, c, _ring[_vertices[p]] ) == true )
                    {
                        return false;
                    }
                }

                return true;
            }

            // Ear clipping shared by both outputs; _emit receives three outer-ring indices per triangle.
            template<class Emit>
            bool s_triangulate( const Polygon & _polygon, Emit _emit )
            {
                const Ring & ring = _polygon.outer();
                // Fewer than four points means fewer than three distinct corners. Inner rings are
                // ignored, so holes are not cut out of the result.
                if( ring.size() < 4 )
                {
                    return false;
                }

                uint32_t n = static_cast<uint32_t>(ring.size() - 1);

                std::vector<uint32_t, tessel::stl_allocator<uint32_t>> vertices( n );
                // The vertex order is chosen so that s_snip's positive-turn test sees convex
                // corners. A negative sum keeps ring order, and otherwise the order is reversed.
                if( s_polygon_area( _polygon ) < 0.f )
                {
                    for( uint32_t i = 0; i != n; ++i )
                    {
                        vertices[i] = i;
                    }
                }
                else
                {
                    for( uint32_t i = 0; i != n; ++i )
                    {
                        vertices[i] = n - 1 - i;
                    }
                }

                uint32_t nv = n;
                // Each failed candidate uses up one try. If no ear is found within 2 * nv tries,
                // as with a self-crossing ring, the function returns false, and triangles already
                // emitted are not taken back.
                uint32_t tries = 2 * nv;
                uint32_t cursor = nv - 1;

                while( nv > 2 )
                {
                    if( tries == 0 )
                    {
                        return false;
                    }

                    // Indices wrap to zero, so the window u, v, w walks around the remaining
                    // vertices as a cycle.
                    uint32_t u = cursor < nv ? cursor : 0;
                    uint32_t v = u + 1 < nv ? u + 1 : 0;
                    uint32_t w = v + 1 < nv ? v + 1 : 0;

                    if( s_snip( ring, u, v, w, nv, vertices ) == false )
                    {
                        --tries;
                        cursor = v;
                        continue;
                    }

                    _emit( vertices[u], vertices[v], vertices[w] );

                    // After the middle vertex is removed, the next vertex shifts into slot v, and
                    // the search resumes there. For a square, n = 4: the first ear is (3, 0, 1),
                    // the second is (1, 2, 3), and the loop stops at nv = 2 after two triangles.
                    vertices.erase( vertices.begin() + v );
                    --nv;
                    tries = 2 * nv;
                    cursor = v;
                }

                return true;
            }

            template<class Transform>
            void s_outer_transform( Polygon & _out, const Polygon & _in, Transform _transform )
            {
                // _out may be _in itself: build the ring aside first.
                Ring ring;
                ring.reserve( _in.outer().size() );
                for( const mt::vec2f & point : _in.outer() )
                {
                    ring.push_back( _transform( point ) );
                }

                _out.inners().clear();
                _out.outer().swap( ring );
            }
        }

        bool polygon_bbox( mt::box2f & _box, const Polygon & _polygon )
        {
            const Ring & ring = _polygon.outer();
            if( ring.empty() == true )
            {
                return false;
            }

            // The box is seeded with the first point so it never starts out empty. Adding that
            // point again leaves the box unchanged.
            mt::box2f box( ring.front(), ring.front() );
            for( const mt::vec2f & point : ring )
            {
                mt::add_internal_point( box, point );
            }

            _box = box;

            return true;
        }

        bool polygon_point_inside( const Polygon & _polygon, const mt::vec2f & _point )
        {
            const Ring & outer = _polygon.outer();
            if( outer.empty() == true )
            {
                return false;
            }

            // A point counts as inside only if it lies within the outer ring and within no hole.
            if( s_ring_point_inside( outer, _point ) == false )
            {
                return false;
            }

            for( const Ring & inner : _polygon.inners() )
            {
                if( inner.empty() == true )
                {
                    continue;
                }

                if( s_ring_point_inside( inner, _point ) == true )
                {
                    return false;
                }
            }

            return true;
        }

        bool polygon_triangulate( const Polygon & _polygon, TVectorPoints & _points )
        {
            const Ring & ring = _polygon.outer();

            // Three corner copies are appended per triangle. _points is not cleared, so results
            // add to its earlier contents.
            bool successful = s_triangulate( _polygon, [&ring, &_points]( uint32_t _a, uint32_t _b, uint32_t _c )
            {
                _points.push_back( ring[_a] );
                _points.push_back( ring[_b] );
                _points.push_back( ring[_c] );
            } );

            return successful;
        }

        bool polygon_triangulate_indices( const Polygon & _polygon, TVectorIndices & _indices )
        {
            // Indices are 16 bits wide: a ring with more corners cannot be described by them.
            if( _polygon.outer().size() > static_cast<Ring::size_type>(std::numeric_limits<uint16_t>::max()) + 2 )
            {
                return false;
            }

            bool successful = s_triangulate( _polygon, [&_indices]( uint32_t _a, uint32_t _b, uint32_t _c )
            {
                _indices.push_back( static_cast<uint16_t>(_a) );
                _indices.push_back( static_cast<uint16_t>(_b) );
                _indices.push_back( static_cast<uint16_t>(_c) );
            } );

            return successful;
        }

        void polygon_transpose( Polygon & _out, const Polygon & _in, const mt::vec2f & _offset )
        {
            s_outer_transform( _out, _in, [&_offset]( const mt::vec2f & _point )
            {
                return _point + _offset;
            } );
        }

        // Each outer point is multiplied by the matrix, and the holes are cleared.
        void polygon_wm( Polygon & _out, const Polygon & _in, const mt::mat4f & _wm )
        {
            s_outer_transform( _out, _in, [&_wm]( const mt::vec2f & _point )
            {
                mt::vec2f result;
                mt::mul_v2_m4( result, _point, _wm );
                return result;
            } );
        }

        // The matrix is applied first and the offset is added after it.
        void polygon_wm_and_transpose( Polygon & _out, const Polygon & _in, const mt::mat4f & _wm, const mt::vec2f & _offset )
        {
            s_outer_transform( _out, _in, [&_wm, &_offset]( const mt::vec2f & _point )
            {
                mt::vec2f result;
                mt::mul_v2_m4( result, _point, _wm );
                return result + _offset;
            } );
        }

        uint32_t polygon_size( const Polygon & _polygon )
        {
            // The count includes the repeated closing point, so a square reports 5.
            return static_cast<uint32_t>(_polygon.outer().size());
        }

        const mt::vec2f * polygon_point( const Polygon & _polygon )
        {
            // The pointer stays valid only until the outer ring is changed or the polygon is
            // destroyed.
            return _polygon.outer().data();
        }

        uint32_t polygon_inners( const Polygon & _polygon )
        {
            return static_cast<uint32_t>(_polygon.inners().size());
        }

        uint32_t polygon_inner_size( const Polygon & _polygon, uint32_t _index )
        {
            // Scripts pass the index: one past the rings is answered, not read.
            if( _index >= _polygon.inners().size() )
            {
                return 0;
            }

            return static_cast<uint32_t>(_polygon.inners()[_index].size());
        }

        const mt::vec2f * polygon_inner_point( const Polygon & _polygon, uint32_t _index )
        {
            if( _index >= _polygon.inners().size() )
            {
                // An out-of-range index gives null, in the same way that the size query gives 0.
                return nullptr;
            }

            return _polygon.inners()[_index].data();
        }

        bool polygon_intersects( const Polygon & _a, const Polygon & _b )
        {
            Polygon a = _a;
            Polygon b = _b;
            // correct runs on copies, so the caller's polygons keep their point order. It fixes
            // ring orientation and closure before Boost tests them.
            boost::geometry::correct( a );
            boost::geometry::correct( b );

            return boost::geometry::intersects( a, b );
        }

        bool polygon_intersection_first( const Polygon & _a, const Polygon & _b, Polygon & _piece )
        {
            Polygon a = _a;
            Polygon b = _b;
            boost::geometry::correct( a );
            boost::geometry::correct( b );

            TVectorPolygon pieces;
            // The overlap can be split into several pieces, or be empty when the polygons only
            // touch or are disjoint.
            boost::geometry::intersection( a, b, pieces );

            if( pieces.empty() == true )
            {
                // On false, _piece is left unchanged.
                return false;
            }

            // Only the first piece is returned, and it is corrected again so that it follows the
            // same ring rules as the inputs.
            _piece = pieces.front();
            boost::geometry::correct( _piece );

            return true;
        }
    }
}
