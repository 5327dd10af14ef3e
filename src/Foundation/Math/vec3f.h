/*
 * Defines the 3D float vector, following the same pattern as vec2f, plus a cross product and
 * conversions to and from 2D. The uninitialized constructor leaves the fields unset, for vectors
 * written before they are read. All arithmetic is per component except dot and cross. Equality is
 * exact; equal_v3 in equal.h gives the tolerant form.
 */
#pragma once

#include "Foundation/Math/uninitialized.h"
#include "Foundation/Math/vec2f.h"

namespace mt
{
    // A 3D point or direction: three floats x, y, z, copied by value.
    struct vec3f
    {
        float x;
        float y;
        float z;

        vec3f()
            : x( 0.f )
            , y( 0.f )
            , z( 0.f )
        {
        }

        // Leaves x, y and z indeterminate: reading them before assigning is undefined.
        explicit vec3f( uninitialized_t )
        {
        }

        vec3f( float _x, float _y, float _z )
            : x( _x )
            , y( _y )
            , z( _z )
        {
        }

        // Lifts a 2D point into 3D at the given depth.
        vec3f( const vec2f & _v, float _z )
            : x( _v.x )
            , y( _v.y )
            , z( _z )
        {
        }

        float & operator [] ( int _index )
        {
            return (&x)[_index];
        }

        float operator [] ( int _index ) const
        {
            return (&x)[_index];
        }

        // Drops z.
        vec2f to_vec2f() const
        {
            return vec2f( x, y );
        }

        vec3f & operator += ( const vec3f & _v )
        {
            x += _v.x;
            y += _v.y;
            z += _v.z;
            return *this;
        }

        vec3f & operator -= ( const vec3f & _v )
        {
            x -= _v.x;
            y -= _v.y;
            z -= _v.z;
            return *this;
        }

        vec3f & operator *= ( float _s )
        {
            x *= _s;
            y *= _s;
            z *= _s;
            return *this;
        }
    };

    inline vec3f operator + ( const vec3f & _a, const vec3f & _b )
    {
        return vec3f( _a.x + _b.x, _a.y + _b.y, _a.z + _b.z );
    }

    inline vec3f operator - ( const vec3f & _a, const vec3f & _b )
    {
        return vec3f( _a.x - _b.x, _a.y - _b.y, _a.z - _b.z );
    }

    inline vec3f operator - ( const vec3f & _a )
    {
        return vec3f( -_a.x, -_a.y, -_a.z );
    }

    inline vec3f operator * ( const vec3f & _a, float _s )
    {
        return vec3f( _a.x * _s, _a.y * _s, _a.z * _s );
    }

    inline vec3f operator * ( const vec3f & _a, const vec3f & _b )
    {
        // Multiplies per component, not as a dot or cross product.
        return vec3f( _a.x * _b.x, _a.y * _b.y, _a.z * _b.z );
    }

    inline vec3f operator / ( const vec3f & _a, float _s )
    {
        return vec3f( _a.x / _s, _a.y / _s, _a.z / _s );
    }

    inline bool operator == ( const vec3f & _a, const vec3f & _b )
    {
        return _a.x == _b.x && _a.y == _b.y && _a.z == _b.z;
    }

    inline bool operator != ( const vec3f & _a, const vec3f & _b )
    {
        return !(_a == _b);
    }

    inline float dot_v3_v3( const vec3f & _a, const vec3f & _b )
    {
        return _a.x * _b.x + _a.y * _b.y + _a.z * _b.z;
    }

    inline vec3f cross_v3_v3( const vec3f & _a, const vec3f & _b )
    {
        // Right-handed cross product, e.g. (1, 0, 0) × (0, 1, 0) = (0·0 − 0·1, 0·0 − 1·0, 1·1 −
        // 0·0) = (0, 0, 1).
        return vec3f( _a.y * _b.z - _a.z * _b.y, _a.z * _b.x - _a.x * _b.z, _a.x * _b.y - _a.y * _b.x );
    }

    float length_v3( const vec3f & _v );
    float length_v3_v3( const vec3f & _a, const vec3f & _b );
}
