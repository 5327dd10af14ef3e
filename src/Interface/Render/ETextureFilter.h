#pragma once

#include <cstdint>

namespace Tavik
{
    // Texture filters; any other number filters nothing.
    enum ETextureFilter : std::uint32_t
    {
        TF_NONE = 0,
        TF_POINT = 1,
        TF_LINEAR = 2,
        TF_ANISOTROPIC = 3,
        TF_PYRAMIDALQUAD = 4,
        TF_GAUSSIANQUAD = 5
    };

    // Which filter of a texture stage is set; any other number sets the magnification filter.
    enum ETextureFilterType : std::uint32_t
    {
        TFT_MAGNIFICATION = 0,
        TFT_MINIFICATION = 1,
        TFT_MIPMAP = 2
    };
}
