#pragma once

#include <cstdint>

namespace Tavik
{
    // Which faces are culled; any other number culls none.
    enum ECullMode : std::uint32_t
    {
        CM_CULL_NONE = 0,
        CM_CULL_CW = 1,
        CM_CULL_CCW = 2
    };
}
