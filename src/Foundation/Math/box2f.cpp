/*
 * Boxes that only share an edge or a corner still count as intersecting, because the comparisons
 * are strict.
 */
#include "Foundation/Math/box2f.h"

namespace mt
{
    bool is_intersect( const box2f & _a, const box2f & _b )
    {
        return !(_a.maximum.x < _b.minimum.x || _b.maximum.x < _a.minimum.x
            || _a.maximum.y < _b.minimum.y || _b.maximum.y < _a.minimum.y);
    }
}
