#pragma once

#include <cstdint>

namespace Tavik
{
    // Depth and alpha tests; any other number never passes.
    enum ECompareFunction : std::uint32_t
    {
        CMPF_NEVER = 0,
        CMPF_ALWAYS = 1,
        CMPF_LESS = 2,
        CMPF_LESS_EQUAL = 3,
        CMPF_EQUAL = 4,
        CMPF_NOT_EQUAL = 5,
        CMPF_GREATER_EQUAL = 6,
        CMPF_GREATER = 7
    };
}
