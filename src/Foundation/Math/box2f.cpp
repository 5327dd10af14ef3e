#include "Foundation/Math/box2f.h"

namespace mt
{
    void reset( box2f & _box, const vec2f & _point )
    {
        _box.minimum = _point;
        _box.maximum = _point;
    }

    void add_internal_point( box2f & _box, const vec2f & _point )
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

    bool is_intersect( const box2f & _a, const box2f & _b )
    {
        return !(_a.maximum.x < _b.minimum.x || _b.maximum.x < _a.minimum.x
            || _a.maximum.y < _b.minimum.y || _b.maximum.y < _a.minimum.y);
    }
}
