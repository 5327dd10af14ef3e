#pragma once

#include <cstdint>

namespace Tavik
{
    // Operations of a texture stage; any other number disables the stage.
    enum ETextureOp : std::uint32_t
    {
        TOP_DISABLE = 0,
        TOP_SELECTARG1 = 1,
        TOP_SELECTARG2 = 2,
        TOP_MODULATE = 3,
        TOP_ADD = 4,
        TOP_SUBTRACT = 5
    };
}
