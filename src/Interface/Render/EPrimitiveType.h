#pragma once

#include <cstdint>

namespace Tavik
{
    // What drawn indices make; any other number draws nothing.
    enum EPrimitiveType : std::uint32_t
    {
        PT_POINTLIST = 0,
        PT_LINELIST = 1,
        PT_LINESTRIP = 2,
        PT_TRIANGLELIST = 3,
        PT_TRIANGLESTRIP = 4,
        PT_TRIANGLEFAN = 5
    };
}
