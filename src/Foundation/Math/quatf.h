#pragma once

namespace mt
{
    // A rotation quaternion. Stored x, y, z, w; the four-float constructor takes w first.
    struct quatf
    {
        float x;
        float y;
        float z;
        float w;

        quatf()
            : x( 0.f )
            , y( 0.f )
            , z( 0.f )
            , w( 1.f )
        {
        }

        quatf( float _w, float _x, float _y, float _z )
            : x( _x )
            , y( _y )
            , z( _z )
            , w( _w )
        {
        }
    };

    inline bool operator == ( const quatf & _a, const quatf & _b )
    {
        return _a.x == _b.x && _a.y == _b.y && _a.z == _b.z && _a.w == _b.w;
    }

    inline bool operator != ( const quatf & _a, const quatf & _b )
    {
        return !(_a == _b);
    }
}
