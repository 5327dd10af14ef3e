/*
 * Defines the four-float vector used as matrix rows and homogeneous points. It has only addition,
 * subtraction, scaling and exact comparison; there is no dot product or length. The uninitialized
 * constructor lets mat4f build rows without writing them first.
 */
#pragma once

#include "Foundation/Math/uninitialized.h"

namespace mt
{
    // Four floats x, y, z, w, copied by value: a homogeneous point, a matrix row, or a rectangle
    // of texture coordinates (left, top, right, bottom).
    struct vec4f
    {
        float x;
        float y;
        float z;
        float w;

        // All four components start at zero, w included, so a default vec4f is not a homogeneous
        // point.
        vec4f()
            : x( 0.f )
            , y( 0.f )
            , z( 0.f )
            , w( 0.f )
        {
        }

        // The fields stay indeterminate until written.
        explicit vec4f( uninitialized_t )
        {
        }

        vec4f( float _x, float _y, float _z, float _w )
            : x( _x )
            , y( _y )
            , z( _z )
            , w( _w )
        {
        }

        float & operator [] ( int _index )
        {
            // Indexes x, y, z, w in order by relying on their adjacent layout; the index is
            // unchecked.
            return (&x)[_index];
        }

        float operator [] ( int _index ) const
        {
            return (&x)[_index];
        }
    };

    inline vec4f operator + ( const vec4f & _a, const vec4f & _b )
    {
        return vec4f( _a.x + _b.x, _a.y + _b.y, _a.z + _b.z, _a.w + _b.w );
    }

    inline vec4f operator - ( const vec4f & _a, const vec4f & _b )
    {
        return vec4f( _a.x - _b.x, _a.y - _b.y, _a.z - _b.z, _a.w - _b.w );
    }

    inline vec4f operator * ( const vec4f & _a, float _s )
    {
        return vec4f( _a.x * _s, _a.y * _s, _a.z * _s, _a.w * _s );
    }

    inline bool operator == ( const vec4f & _a, const vec4f & _b )
    {
        return _a.x == _b.x && _a.y == _b.y && _a.z == _b.z && _a.w == _b.w;
    }

    inline bool operator != ( const vec4f & _a, const vec4f & _b )
    {
        return !(_a == _b);
    }
}
