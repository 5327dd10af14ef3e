#pragma once

#include <cstdint>

namespace Tavik
{
    // How colours are shaded across a triangle; any other number shades flat.
    enum EShadeType : std::uint32_t
    {
        SHT_FLAT = 0,
        SHT_GOURAUD = 1,
        SHT_PHONG = 2
    };
}
