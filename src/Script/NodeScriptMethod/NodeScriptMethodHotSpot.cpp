#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"

#include "Resources/ResourceHIT/ResourceHIT.h"

#include "Foundation/Math/PolygonHelper.h"

#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/intersection.hpp>
#include <boost/geometry/algorithms/intersects.hpp>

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

            if( ring.size() == 1 )
            {
                return ring.front();
            }

            mt::vec2f sum( 0.f, 0.f );

            for( Polygon::ring_type::const_iterator it = ring.begin(), end = ring.end() - 1; it != end; ++it )
            {
                sum += *it;
            }

            return sum / float( ring.size() - 1 );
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
        mt::mul_v2_m4( world, center, _hotspot->getWorldMatrix() );

        return world;
    }

    Polygon NodeScriptMethod::s_getWorldPolygon( HotSpot * _hotspot )
    {
        Polygon world;
        Helper::polygon_wm( world, _hotspot->getPolygon(), _hotspot->getWorldMatrix() );

        return world;
    }

    namespace
    {
        // The first piece of what both polygons cover; false when they cover nothing together.
        bool s_firstCommonPiece( const Polygon & _a, const Polygon & _b, Polygon & _piece )
        {
            Polygon a = _a;
            Polygon b = _b;
            boost::geometry::correct( a );
            boost::geometry::correct( b );

            TVectorPolygon pieces;
            boost::geometry::intersection( a, b, pieces );

            if( pieces.empty() == true )
            {
                return false;
            }

            _piece = pieces.front();

            return true;
        }
    }

    bool NodeScriptMethod::s_testHotspot( HotSpot * _a, HotSpot * _b )
    {
        Polygon a;
        Helper::polygon_wm( a, _a->getPolygon(), _a->getWorldMatrix() );

        Polygon b;
        Helper::polygon_wm( b, _b->getPolygon(), _b->getWorldMatrix() );

        boost::geometry::correct( a );
        boost::geometry::correct( b );

        return boost::geometry::intersects( a, b );
    }

    Polygon NodeScriptMethod::s_hotspotCorrect( HotSpot * _base, const TVectorHotSpots & _overlaps )
    {
        Polygon result = _base->getPolygon();

        for( HotSpot * overlap : _overlaps )
        {
            if( overlap == nullptr )
            {
                continue;
            }

            if( s_firstCommonPiece( result, overlap->getPolygon(), result ) == false )
            {
                return Polygon();
            }
        }

        return result;
    }

    mt::vec2f NodeScriptMethod::s_getHotSpotImageSize( HotSpotImage * _hotspot )
    {
        ResourceHIT * resource = _hotspot != nullptr && _hotspot->isCompile() == true ? _hotspot->getResourceHIT() : nullptr;

        if( resource == nullptr )
        {
            return mt::vec2f( 0.f, 0.f );
        }

        return mt::vec2f( static_cast<float>(resource->getWidth()), static_cast<float>(resource->getHeight()) );
    }
}
