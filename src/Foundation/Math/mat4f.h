#pragma once

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"

namespace mt
{
    // A 4 x 4 float matrix stored row by row (m00, m01, ... m33). Points are row vectors
    // multiplied on the left, as Direct3D expects, so the translation lies in the fourth row.
    struct mat4f
    {
        vec4f v0;
        vec4f v1;
        vec4f v2;
        vec4f v3;

        mat4f() = default;

        mat4f( const vec4f & _v0, const vec4f & _v1, const vec4f & _v2, const vec4f & _v3 )
            : v0( _v0 )
            , v1( _v1 )
            , v2( _v2 )
            , v3( _v3 )
        {
        }

        explicit mat4f( uninitialized_t )
            : v0( uninitialized )
            , v1( uninitialized )
            , v2( uninitialized )
            , v3( uninitialized )
        {
        }

        vec4f & operator [] ( int _row )
        {
            return (&v0)[_row];
        }

        const vec4f & operator [] ( int _row ) const
        {
            return (&v0)[_row];
        }

        float * buff()
        {
            return &v0.x;
        }

        const float * buff() const
        {
            return &v0.x;
        }
    };

    // Inline, as every transformation starts with two of them.
    inline void ident_m4( mat4f & _out )
    {
        _out.v0 = vec4f( 1.f, 0.f, 0.f, 0.f );
        _out.v1 = vec4f( 0.f, 1.f, 0.f, 0.f );
        _out.v2 = vec4f( 0.f, 0.f, 1.f, 0.f );
        _out.v3 = vec4f( 0.f, 0.f, 0.f, 1.f );
    }

    // The row _a times _b. Inline, like the products below made of it.
    inline void mul_v4_m4( vec4f & _out, const vec4f & _a, const mat4f & _b )
    {
        vec4f r( _a.x * _b.v0.x + _a.y * _b.v1.x + _a.z * _b.v2.x + _a.w * _b.v3.x
            , _a.x * _b.v0.y + _a.y * _b.v1.y + _a.z * _b.v2.y + _a.w * _b.v3.y
            , _a.x * _b.v0.z + _a.y * _b.v1.z + _a.z * _b.v2.z + _a.w * _b.v3.z
            , _a.x * _b.v0.w + _a.y * _b.v1.w + _a.z * _b.v2.w + _a.w * _b.v3.w );
        _out = r;
    }

    // _out = _a * _b: applying the result is applying _a first, then _b. _out may alias
    // either operand. Inline, as every world matrix is made with it.
    inline void mul_m4_m4( mat4f & _out, const mat4f & _a, const mat4f & _b )
    {
        mat4f r( uninitialized );
        for( int i = 0; i != 4; ++i )
        {
            mul_v4_m4( r[i], _a[i], _b );
        }

        _out = r;
    }

    // _out = T * _b, where T is the identity with _t as its fourth row: a node that only moves.
    // The same floats as mul_m4_m4 with that T, signs of zeros and overflows included: the
    // identity rows fold to _b's own row plus zero times the others, which the compiler keeps.
    // _out may alias _b.
    inline void mul_translation_m4( mat4f & _out, const vec4f & _t, const mat4f & _b )
    {
        mat4f r( uninitialized );
        mul_v4_m4( r.v0, vec4f( 1.f, 0.f, 0.f, 0.f ), _b );
        mul_v4_m4( r.v1, vec4f( 0.f, 1.f, 0.f, 0.f ), _b );
        mul_v4_m4( r.v2, vec4f( 0.f, 0.f, 1.f, 0.f ), _b );
        mul_v4_m4( r.v3, _t, _b );

        _out = r;
    }

    // The 2D part: (x, y) maps to (x·m00 + y·m10 + m30, x·m01 + y·m11 + m31). Inline: picking
    // and drawing call it once a point.
    inline void mul_v2_m4( vec2f & _out, const vec2f & _v, const mat4f & _m )
    {
        vec2f r( _v.x * _m.v0.x + _v.y * _m.v1.x + _m.v3.x, _v.x * _m.v0.y + _v.y * _m.v1.y + _m.v3.y );
        _out = r;
    }

    // (x, y, z, 1) times the matrix, without the perspective divide.
    inline void mul_v3_m4( vec3f & _out, const vec3f & _v, const mat4f & _m )
    {
        vec3f r( _v.x * _m.v0.x + _v.y * _m.v1.x + _v.z * _m.v2.x + _m.v3.x
            , _v.x * _m.v0.y + _v.y * _m.v1.y + _v.z * _m.v2.y + _m.v3.y
            , _v.x * _m.v0.z + _v.y * _m.v1.z + _v.z * _m.v2.z + _m.v3.z );
        _out = r;
    }

    void transpose_m4( mat4f & _out, const mat4f & _m );

    // The general inverse: the adjugate divided by the determinant. A singular matrix is the
    // caller's concern.
    void inv_m4( mat4f & _out, const mat4f & _m );

    bool operator == ( const mat4f & _a, const mat4f & _b );
    bool operator != ( const mat4f & _a, const mat4f & _b );
}
