/*
 * Script-facing math, time and polygon helpers of HelperScriptMethod: random numbers,
 * trigonometry, 2D vector and segment geometry, box and polygon tests, and clock or platform time.
 * The random methods all scale the same [0, 1) draw. The vector methods share one normalisation
 * that maps near-zero vectors to (0, 0). The millisecond clock asks the service provider for the
 * platform timer on every call and gives 0 when there is none.
 */
#include "Script/HelperScriptMethod/HelperScriptMethod.h"

#include "Script/MathScriptApi/MathScriptApi.h"

#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Platform/TimerInterface.h"

#include "Foundation/Math/PolygonHelper.h"
#include "Foundation/Math/angle.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Host/System/RuntimeApi.h"

#include "quillet/pyapi.h"

#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/disjoint.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Tavik
{
    namespace
    {
        // One draw of the run time's generator as a fraction in [0, 1).
        float s_random()
        {
            return static_cast<float>(::runtime_rand()) * (1.f / 32768.f);
        }

        // Shorter than this a vector has no direction.
        constexpr float s_zeroLength = 0.00001f;

        mt::vec2f s_normalize( const mt::vec2f & _v )
        {
            float length = mt::length_v2( _v );

            if( length < s_zeroLength )
            {
                return mt::vec2f( 0.f, 0.f );
            }

            return _v / length;
        }
    }

    std::int32_t HelperScriptMethod::s_rand( std::int32_t _n )
    {
        // Truncated toward zero: _n = 10 and a draw of 0.37 give (int)3.7 = 3.
        return static_cast<std::int32_t>(static_cast<float>(_n) * s_random());
    }

    float HelperScriptMethod::s_randf( float _x )
    {
        return s_random() * _x;
    }

    std::int32_t HelperScriptMethod::s_range_rand( std::int32_t _a, std::int32_t _b )
    {
        // A reversed range is returned as _a, not swapped.
        if( _a > _b )
        {
            return _a;
        }

        // _a = 3, _b = 7 and a draw of 0.5 give 3 + (int)(4 × 0.5) = 5; the truncation keeps _b
        // itself out of reach.
        return _a + static_cast<std::int32_t>(static_cast<float>(_b - _a) * s_random());
    }

    float HelperScriptMethod::s_range_randf( float _a, float _b )
    {
        if( _a > _b )
        {
            return _a;
        }

        return _a + s_random() * (_b - _a);
    }

    float HelperScriptMethod::s_sqrtf( float _x )
    {
        return std::sqrt( _x );
    }

    float HelperScriptMethod::s_absf( float _x )
    {
        return std::fabs( _x );
    }

    float HelperScriptMethod::s_cosf( float _x )
    {
        return mt::cosf_fast( _x );
    }

    float HelperScriptMethod::s_sinf( float _x )
    {
        return mt::sinf_fast( _x );
    }

    float HelperScriptMethod::s_tanf( float _x )
    {
        return static_cast<float>(std::tan( static_cast<double>(_x) ));
    }

    float HelperScriptMethod::s_acosf( float _x )
    {
        return std::acos( _x );
    }

    float HelperScriptMethod::s_atanf( float _x )
    {
        return std::atan( _x );
    }

    mt::vec2f HelperScriptMethod::s_direction( const mt::vec2f & _from, const mt::vec2f & _to )
    {
        return s_normalize( _to - _from );
    }

    mt::vec2f HelperScriptMethod::s_norm_v2( const mt::vec2f & _v )
    {
        return s_normalize( _v );
    }

    PyObject * HelperScriptMethod::s_angle_correct_interpolate_from_to( float _from, float _to )
    {
        float from;
        float to;
        mt::angle_correct_interpolate_from_to( _from, _to, from, to );

        return quillet::build_value( "(ff)", static_cast<double>(from), static_cast<double>(to) );
    }

    float HelperScriptMethod::s_angle_between_two_vectors( const mt::vec2f & _a, const mt::vec2f & _b )
    {
        mt::vec2f a = s_normalize( _a );
        mt::vec2f b = s_normalize( _b );

        // s_normalize returns exactly (0, 0) below s_zeroLength, so this test catches vectors with
        // no direction and answers 0.
        if( (a.x == 0.f && a.y == 0.f) || (b.x == 0.f && b.y == 0.f) )
        {
            return 0.f;
        }

        // Rounding can push the dot of two unit vectors just past ±1, outside the domain of acos.
        // (1, 0) and (0, 2) give a dot of 0 and an angle of π/2; results lie in [0, π] and carry
        // no sign.
        float cosine = std::clamp( mt::dot_v2_v2( a, b ), -1.f, 1.f );

        return std::acos( cosine );
    }

    mt::vec2f HelperScriptMethod::s_projectionPointToLine( const mt::vec2f & _point, const mt::vec2f & _a, const mt::vec2f & _b )
    {
        mt::vec2f d = _b - _a;
        float q = mt::dot_v2_v2( d, d );

        // A segment shorter than 0.01 has no usable direction, so its start stands in for it.
        if( q < 0.0001f )
        {
            return _a;
        }

        float length = std::sqrt( q );
        mt::vec2f u = d / length;

        // t is the distance along the segment, clamped to its ends: _a = (0, 0), _b = (4, 0) and
        // _point = (6, 3) give 6, clamped to 4, so the result is (4, 0).
        float t = std::clamp( mt::dot_v2_v2( u, _point - _a ), 0.f, length );

        return _a + u * t;
    }

    bool HelperScriptMethod::s_isPointInsidePolygon( const mt::vec2f & _point, const Polygon & _polygon )
    {
        // Copied because correct closes the ring and fixes its winding in place, and the argument
        // is const.
        Polygon polygon = _polygon;
        boost::geometry::correct( polygon );

        // Not disjoint means inside or on the boundary, so a point on an edge counts as inside.
        return boost::geometry::disjoint( _point, polygon ) == false;
    }

    std::uint64_t HelperScriptMethod::s_getTime()
    {
        // Whole seconds, truncated: 2999 ms gives 2.
        return this->s_getTimeMs() / 1000u;
    }

    std::uint64_t HelperScriptMethod::s_getTimeMs()
    {
        PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider );

        TimerInterface * timer = platform != nullptr ? platform->getTimer() : nullptr;

        if( timer == nullptr )
        {
            return 0;
        }

        return timer->getMilliseconds();
    }

    std::uint32_t HelperScriptMethod::s_getDate()
    {
        return static_cast<std::uint32_t>(std::time( nullptr ));
    }

    String HelperScriptMethod::s_getTimeString()
    {
        std::time_t now = std::time( nullptr );

        std::tm local{};
        localtime_r( &now, &local );

        char text[16];
        // "HH:MM:SS" plus its terminator takes 9 of the 16 bytes.
        std::snprintf( text, sizeof( text ), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec );

        return String( text );
    }

    bool HelperScriptMethod::s_intersectsBoxes( const mt::vec2f & _minA, const mt::vec2f & _maxA, const mt::vec2f & _minB, const mt::vec2f & _maxB )
    {
        // Strict comparisons, so boxes that share only an edge or corner intersect: _maxA.x = 5
        // with _minB.x = 5 passes.
        if( _minB.x > _maxA.x || _minA.x > _maxB.x || _minB.y > _maxA.y || _maxB.y < _minA.y )
        {
            return false;
        }

        return true;
    }

    PyObject * HelperScriptMethod::s_getPolygonPoints( const Polygon & _polygon )
    {
        return polygonPoints( _polygon );
    }

    Polygon HelperScriptMethod::s_intersectionPolygons( const Polygon & _a, const Polygon & _b )
    {
        Polygon first;

        // When the helper reports an intersection, the polygon it filled is returned as is.
        if( Helper::polygon_intersection_first( _a, _b, first ) == true )
        {
            return first;
        }

        // Nothing in common: the first polygon, its rings put in order.
        Polygon a = _a;
        boost::geometry::correct( a );

        return a;
    }

    bool HelperScriptMethod::s_intersectsPolygons( const Polygon & _a, const Polygon & _b )
    {
        return Helper::polygon_intersects( _a, _b );
    }
}
