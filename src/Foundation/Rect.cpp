/*
 * Implements the two Rect constructors: the default one zeroes all four edges, and the other takes
 * them in left, top, right, bottom order.
 */
#include "Foundation/Rect.h"

namespace Tavik
{
    Rect::Rect()
        : top( 0 )
        , bottom( 0 )
        , left( 0 )
        , right( 0 )
    {
    }

    Rect::Rect( uint32_t _left, uint32_t _top, uint32_t _right, uint32_t _bottom )
        : top( _top )
        , bottom( _bottom )
        , left( _left )
        , right( _right )
    {
    }
}
