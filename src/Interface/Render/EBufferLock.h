#pragma once

#include <cstdint>

namespace Tavik
{
    // How a vertex or index buffer is locked; any other number is a plain lock.
    enum EBufferLock : std::uint32_t
    {
        BLF_LOCK_NONE = 0,
        BLF_LOCK_DISCARD = 2,
        BLF_LOCK_NOOVERWRITE = 3,
        BLF_LOCK_NOSYSLOCK = 4
    };
}
