/*
 * Wraps, compares and approximates angles, mostly in radians, using the float constants of
 * angle.h. angle_length and angle_correct_interpolate_from_to both wrap their inputs with
 * angle_norm first. They then choose the shorter way round by comparing the direct gap with the
 * gap across 2π. sinf_fast and cosf_fast share one parabola, fed angles moved by different
 * amounts.
 */
#include "Foundation/Math/angle.h"

#include <cmath>

namespace mt
{
    float angle_norm( float _angle )
    {
        if( _angle < 0.f )
        {
            // floor of a negative ratio counts whole turns downward, so -1 gives floor(-0.159) =
            // -1 and becomes -1 + 2π ≈ 5.283.
            _angle -= std::floor( _angle * constant_inv_two_pi ) * constant_two_pi;
        }

        // Only values strictly above 2π are reduced, so exactly 2π is returned unchanged.
        if( _angle > constant_two_pi )
        {
            _angle -= std::floor( _angle * constant_inv_two_pi ) * constant_two_pi;
        }

        return _angle;
    }

    float angle_length( float _from, float _to )
    {
        float c = angle_norm( _from );
        float d = angle_norm( _to );

        if( c < d )
        {
            // Example: c = 0.5, d = 6.0 gives a direct gap of 5.5 against 0.5 + 2π − 6.0 ≈ 0.783
            // the other way, so the result is about −0.783.
            if( d - c > c + constant_two_pi - d )
            {
                return d - constant_two_pi - c;
            }

            return d - c;
        }

        // With d ≤ c, e is the forward gap from c to d through 2π.
        float e = d + constant_two_pi - c;

        if( c - d > e )
        {
            return e;
        }

        return d - c;
    }

    void angle_correct_interpolate_from_to( float _from, float _to, float & _outFrom, float & _outTo )
    {
        float c = angle_norm( _from );
        float d = angle_norm( _to );

        if( d > c )
        {
            if( d - c > c + constant_two_pi - d )
            {
                d -= constant_two_pi;
            }
        }
        else if( c - d > d + constant_two_pi - c )
        {
            d += constant_two_pi;
        }

        _outFrom = c;
        _outTo = d;
    }

    float angle_delta_deg( float _a, float _b )
    {
        float c = _a - _b;

        // Example: 30 − 250 = −220, floor(−0.611) = −1, so c becomes 140; 10 − 370 = −360 becomes
        // 0.
        if( c >= 360.f || c < 0.f )
        {
            c -= std::floor( c / 360.f ) * 360.f;
        }

        if( c > 180.f )
        {
            return c - 360.f;
        }

        return c;
    }

    float signed_angle( const vec2f & _v )
    {
        float length = length_v2( _v );

        if( length < 0.00001f )
        {
            return 0.f;
        }

        float e = _v.x / length;

        float f;

        // Rounding can push the ratio just past ±1, where acos would give NaN, so the two ends are
        // pinned.
        if( e <= -1.f )
        {
            f = constant_pi;
        }
        else if( e >= 1.f )
        {
            f = 0.f;
        }
        else
        {
            f = std::acos( e );
        }

        return _v.y > 0.f ? -f : f;
    }

    namespace
    {
        // The sine of an angle already moved by π: wrapped, moved back into [-π, π], then the
        // parabola and its one correction step.
        float sinf_fast_shifted( float _shifted )
        {
            // angle_norm yields [0, 2π], so a lies in [−π, π].
            float a = angle_norm( _shifted ) - constant_pi;

            float b = a * (a * 0.40528473f);
            float c = a < 0.f ? a * 1.2732395f + b : a * 1.2732395f - b;

            if( c < 0.f )
            {
                return c + (c * (-c) - c) * 0.225f;
            }

            return c + (c * c - c) * 0.225f;
        }
    }

    float sinf_fast( float _x )
    {
        // Adding π here and taking it off in the helper leaves the angle unchanged but wrapped.
        return sinf_fast_shifted( _x + constant_pi );
    }

    float cosf_fast( float _x )
    {
        // cos x = sin(x + π/2); the extra π is the helper's shift.
        return sinf_fast_shifted( _x + constant_half_pi + constant_pi );
    }
}
