/*
 * Gives scripts a hot spot's geometry: the centre of its polygon in local and world space, the
 * polygon carried into world space, whether two hot spots overlap in world space, a base polygon
 * clipped by a list of others, and the pixel size of a hot-spot image. World results apply the
 * node's world matrix at the moment of the call, so they follow its current transform. The two
 * functions that take a pair or a base raise a script exception on None through s_refuseNone
 * before they read any polygon.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"

#include "Resources/ResourceHIT/ResourceHIT.h"

#include "Foundation/Math/PolygonHelper.h"

#include "quillet/quillet_exception.h"

namespace Tavik
{
    namespace
    {
        // The mean of the outer ring's points, its closing point (the first again) left out.
        // Inner rings are holes: they move no centre.
        mt::vec2f polygonCenter( const Polygon & _polygon )
        {
            const Polygon::ring_type & ring = _polygon.outer();

            if( ring.empty() == true )
            {
                return mt::vec2f( 0.f, 0.f );
            }

            // A single point has no closing duplicate, so the loop below would divide by zero; it
            // is returned as it stands.
            if( ring.size() == 1 )
            {
                return ring.front();
            }

            mt::vec2f sum( 0.f, 0.f );

            // Stopping one before end drops the closing point. For the ring
            // (0,0),(2,0),(2,2),(0,2),(0,0) the first four points sum to (4,4), and dividing by 5
            // - 1 gives (1,1).
            for( Polygon::ring_type::const_iterator it = ring.begin(), end = ring.end() - 1; it != end; ++it )
            {
                sum += *it;
            }

            return sum / float( ring.size() - 1 );
        }

        // A hot spot is what these functions measure: None has no polygon to give.
        void s_refuseNone( const HotSpot * _hotspot, const char * _function )
        {
            if( _hotspot == nullptr )
            {
                quillet::throw_exception( "Tavik.%s invalid hotspot None", _function );
            }
        }
    }

    mt::vec2f NodeScriptMethod::s_getLocalPolygonCenter( HotSpot * _hotspot )
    {
        return polygonCenter( _hotspot->getPolygon() );
    }

    mt::vec2f NodeScriptMethod::s_getWorldPolygonCenter( HotSpot * _hotspot )
    {
        mt::vec2f center = polygonCenter( _hotspot->getPolygon() );

        mt::vec2f world;
        // The centre is found in local space first, and only that one point is carried through the
        // world matrix.
        mt::mul_v2_m4( world, center, _hotspot->getWorldMatrix() );

        return world;
    }

    Polygon NodeScriptMethod::s_getWorldPolygon( HotSpot * _hotspot )
    {
        Polygon world;
        Helper::polygon_wm( world, _hotspot->getPolygon(), _hotspot->getWorldMatrix() );

        return world;
    }

    bool NodeScriptMethod::s_testHotspot( HotSpot * _a, HotSpot * _b )
    {
        s_refuseNone( _a, "testHotspot" );
        s_refuseNone( _b, "testHotspot" );

        // Both polygons go into world space before the test, so hot spots under different parents
        // are compared in one frame.
        Polygon a;
        Helper::polygon_wm( a, _a->getPolygon(), _a->getWorldMatrix() );

        Polygon b;
        Helper::polygon_wm( b, _b->getPolygon(), _b->getWorldMatrix() );

        return Helper::polygon_intersects( a, b );
    }

    Polygon NodeScriptMethod::s_hotspotCorrect( HotSpot * _base, const TVectorHotSpots & _overlaps )
    {
        s_refuseNone( _base, "hotspotCorrect" );

        // The result starts as the base's local polygon, and each overlap narrows it. The same
        // variable is both an input and the output of polygon_intersection_first. Overlaps are
        // read with getPolygon, in their own local coordinates, with no world matrix applied.
        Polygon result = _base->getPolygon();

        for( HotSpot * overlap : _overlaps )
        {
            if( overlap == nullptr )
            {
                continue;
            }

            // The first overlap that leaves no intersection ends the whole correction with an
            // empty polygon, not with the partial result built so far.
            if( Helper::polygon_intersection_first( result, overlap->getPolygon(), result ) == false )
            {
                return Polygon();
            }
        }

        return result;
    }

    mt::vec2f NodeScriptMethod::s_getHotSpotImageSize( HotSpotImage * _hotspot )
    {
        // The resource is read only from a compiled image. A null or uncompiled image gives (0,0).
        ResourceHIT * resource = _hotspot != nullptr && _hotspot->isCompile() == true ? _hotspot->getResourceHIT() : nullptr;

        if( resource == nullptr )
        {
            return mt::vec2f( 0.f, 0.f );
        }

        return mt::vec2f( static_cast<float>(resource->getWidth()), static_cast<float>(resource->getHeight()) );
    }
}
