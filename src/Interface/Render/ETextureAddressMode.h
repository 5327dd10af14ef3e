#pragma once

#include <cstdint>

namespace Tavik
{
    // How texture coordinates outside 0 to 1 are read; any other number clamps.
    enum ETextureAddressMode : std::uint32_t
    {
        TAM_CLAMP = 0,
        TAM_WRAP = 1,
        TAM_MIRROR = 2
    };
}
