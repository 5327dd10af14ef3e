/*
 * Defines the 2D float vector with member compound operators, free arithmetic, and exact
 * comparison. All the operators work component by component and return new values, except the
 * compound ones, which change the vector in place. The length functions are the only out-of-line
 * parts.
 */
#pragma once

namespace mt
{
    // A 2D point or direction: two floats x, y, copied by value.
    struct vec2f
    {
        float x;
        float y;

        vec2f()
            : x( 0.f )
            , y( 0.f )
        {
        }

        vec2f( float _x, float _y )
            : x( _x )
            , y( _y )
        {
        }

        float & operator [] ( int _index )
        {
            // Relies on y following x in memory: 0 is x and 1 is y. The index is not checked.
            return (&x)[_index];
        }

        float operator [] ( int _index ) const
        {
            return (&x)[_index];
        }

        vec2f & operator += ( const vec2f & _v )
        {
            x += _v.x;
            y += _v.y;
            return *this;
        }

        vec2f & operator -= ( const vec2f & _v )
        {
            x -= _v.x;
            y -= _v.y;
            return *this;
        }

        vec2f & operator *= ( float _s )
        {
            x *= _s;
            y *= _s;
            return *this;
        }
    };

    inline vec2f operator + ( const vec2f & _a, const vec2f & _b )
    {
        return vec2f( _a.x + _b.x, _a.y + _b.y );
    }

    inline vec2f operator - ( const vec2f & _a, const vec2f & _b )
    {
        return vec2f( _a.x - _b.x, _a.y - _b.y );
    }

    inline vec2f operator - ( const vec2f & _a )
    {
        return vec2f( -_a.x, -_a.y );
    }

    inline vec2f operator * ( const vec2f & _a, float _s )
    {
        return vec2f( _a.x * _s, _a.y * _s );
    }

    inline vec2f operator * ( const vec2f & _a, const vec2f & _b )
    {
        // Multiplies component by component; dot_v2_v2 gives the scalar product.
        return vec2f( _a.x * _b.x, _a.y * _b.y );
    }

    inline vec2f operator / ( const vec2f & _a, float _s )
    {
        return vec2f( _a.x / _s, _a.y / _s );
    }

    inline bool operator == ( const vec2f & _a, const vec2f & _b )
    {
        // Exact float equality; equal_v2 in equal.h applies the setter tolerance instead.
        return _a.x == _b.x && _a.y == _b.y;
    }

    inline bool operator != ( const vec2f & _a, const vec2f & _b )
    {
        return !(_a == _b);
    }

    inline float dot_v2_v2( const vec2f & _a, const vec2f & _b )
    {
        return _a.x * _b.x + _a.y * _b.y;
    }

    float length_v2( const vec2f & _v );
    float length_v2_v2( const vec2f & _a, const vec2f & _b );
}
