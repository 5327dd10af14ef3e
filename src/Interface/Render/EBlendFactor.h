#pragma once

#include <cstdint>

namespace Tavik
{
    // Blend factors of a render stage; any other number blends with zero.
    enum EBlendFactor : std::uint32_t
    {
        BF_ONE = 0,
        BF_ZERO = 1,
        BF_DEST_COLOUR = 2,
        BF_SOURCE_COLOUR = 3,
        BF_ONE_MINUS_DEST_COLOUR = 4,
        BF_ONE_MINUS_SOURCE_COLOUR = 5,
        BF_DEST_ALPHA = 6,
        BF_SOURCE_ALPHA = 7,
        BF_ONE_MINUS_DEST_ALPHA = 8,
        BF_ONE_MINUS_SOURCE_ALPHA = 9
    };
}
