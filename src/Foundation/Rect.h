#pragma once

#include <cstdint>

namespace Tavik
{
    // An unsigned pixel rectangle. Stored top, bottom, left, right; the constructor takes
    // left, top, right, bottom.
    class Rect
    {
    public:
        Rect();
        Rect( uint32_t _left, uint32_t _top, uint32_t _right, uint32_t _bottom );

    public:
        uint32_t top;
        uint32_t bottom;
        uint32_t left;
        uint32_t right;
    };
}
