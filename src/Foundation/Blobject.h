#pragma once

#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // Bytes that cross to scripts as one byte string: user files, downloads.
    typedef std::vector<std::uint8_t, tessel::stl_allocator<std::uint8_t>> TBlobject;
}
