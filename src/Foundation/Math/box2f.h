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
    void reset( box2f & _box, const vec2f & _point );

    // Grows the box so that it holds the point.
    void add_internal_point( box2f & _box, const vec2f & _point );

    // True when the two boxes overlap or touch.
    bool is_intersect( const box2f & _a, const box2f & _b );
}
