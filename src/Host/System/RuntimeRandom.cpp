#include "Host/System/RuntimeRandom.h"

#include <cstdint>

namespace
{
    // The run time starts as if seeded with 1.
    std::uint32_t s_holdrand = 1u;
}

void RuntimeSrand( unsigned int _seed )
{
    s_holdrand = static_cast<std::uint32_t>(_seed);
}

int RuntimeRand()
{
    s_holdrand = s_holdrand * 214013u + 2531011u;

    return static_cast<int>((s_holdrand >> 16) & RUNTIME_RAND_MAX);
}
