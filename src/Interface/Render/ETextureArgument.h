#pragma once

#include <cstdint>

namespace Tavik
{
    // Arguments of a texture-stage operation; any other number reads the vertex colour.
    enum ETextureArgument : std::uint32_t
    {
        TARG_CURRENT = 0,
        TARG_DIFFUSE = 1,
        TARG_SPECULAR = 2,
        TARG_TEXTURE = 3,
        TARG_TFACTOR = 4
    };
}
