#pragma once

#include "Foundation/Math/vec2f.h"

namespace mt
{
    // An axis-aligned box: the corner with the smallest coordinates, then the opposite one.
    struct box2f
    {
        vec2f minimum;
        vec2f maximum;

        box2f() = default;

        box2f( const vec2f & _minimum, const vec2f & _maximum )
            : minimum( _minimum )
            , maximum( _maximum )
        {
        }
    };

    // Collapses the box onto one point.
    inline void reset( box2f & _box, const vec2f & _point )
    {
        _box.minimum = _point;
        _box.maximum = _point;
    }

    // Grows the box so that it holds the point. Inline: boxes are grown vertex by vertex.
    inline void add_internal_point( box2f & _box, const vec2f & _point )
    {
        if( _point.x < _box.minimum.x )
        {
            _box.minimum.x = _point.x;
        }

        if( _point.y < _box.minimum.y )
        {
            _box.minimum.y = _point.y;
        }

        if( _point.x > _box.maximum.x )
        {
            _box.maximum.x = _point.x;
        }

        if( _point.y > _box.maximum.y )
        {
            _box.maximum.y = _point.y;
        }
    }

    // True when the two boxes overlap or touch.
    bool is_intersect( const box2f & _a, const box2f & _b );
}
