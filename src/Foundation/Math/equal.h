#pragma once

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"

namespace mt
{
    // The tolerance of the scene setters: a new value this close to the stored one in every
    // component counts as unchanged and invalidates nothing.
    constexpr float setter_epsilon = 0.00001f;

    inline bool equal_f( float _old, float _new )
    {
        return _old > _new - setter_epsilon && _old < _new + setter_epsilon;
    }

    inline bool equal_v2( const vec2f & _old, const vec2f & _new )
    {
        return equal_f( _old.x, _new.x ) && equal_f( _old.y, _new.y );
    }

    inline bool equal_v3( const vec3f & _old, const vec3f & _new )
    {
        return equal_f( _old.x, _new.x ) && equal_f( _old.y, _new.y ) && equal_f( _old.z, _new.z );
    }

    inline bool equal_v4( const vec4f & _old, const vec4f & _new )
    {
        return equal_f( _old.x, _new.x ) && equal_f( _old.y, _new.y ) && equal_f( _old.z, _new.z ) && equal_f( _old.w, _new.w );
    }
}
