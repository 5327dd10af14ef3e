/*
 * Holds a rectangle as two corner points and derives its size and center from them; translate and
 * scale move the corners in place.
 */
#include "Foundation/Viewport.h"

namespace Tavik
{
    Viewport::Viewport()
        : begin( 0.f, 0.f )
        , end( 0.f, 0.f )
    {
    }

    Viewport::Viewport( const mt::vec2f & _begin, const mt::vec2f & _end )
        : begin( _begin )
        , end( _end )
    {
    }

    Viewport::Viewport( float _beginX, float _beginY, float _endX, float _endY )
        : begin( _beginX, _beginY )
        , end( _endX, _endY )
    {
    }

    float Viewport::getWidth() const
    {
        return end.x - begin.x;
    }

    float Viewport::getHeight() const
    {
        return end.y - begin.y;
    }

    void Viewport::calcSize( mt::vec2f & _size ) const
    {
        _size.x = this->getWidth();
        _size.y = this->getHeight();
    }

    void Viewport::getCenter( mt::vec2f & _center ) const
    {
        _center.x = (begin.x + end.x) * 0.5f;
        _center.y = (begin.y + end.y) * 0.5f;
    }

    void Viewport::translate( const mt::vec2f & _delta )
    {
        begin -= _delta;
        end -= _delta;
    }

    // Example: begin (10, 20), end (30, 50), factor (2, 2): begin becomes (20, 40), end moves by
    // (10, 20) to (40, 70), and the size stays 20 by 30.
    void Viewport::scale( const mt::vec2f & _factor )
    {
        mt::vec2f scaled = begin * _factor;
        mt::vec2f move = scaled - begin;

        begin = scaled;
        end += move;
    }

    bool Viewport::empty() const
    {
        // Written as not greater than zero so that a NaN width or height also counts as empty.
        return !(this->getWidth() > 0.f) || !(this->getHeight() > 0.f);
    }
}
