#pragma once

#include <cstdint>

namespace Tavik
{
    // How triangles are drawn; any other number draws their points.
    enum EFillMode : std::uint32_t
    {
        FM_POINT = 0,
        FM_WIREFRAME = 1,
        FM_SOLID = 2
    };
}
