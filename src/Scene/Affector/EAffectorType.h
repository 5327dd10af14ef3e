#pragma once

#include <cstdint>

namespace Tavik
{
    // The kind of change an affector makes; a new move first stops the running ones of its kind.
    enum EAffectorType : std::uint32_t
    {
        // Also the music fades, and every affector that was never initialised.
        AFFECTOR_POSITION = 0,
        AFFECTOR_ANGLE = 1,
        AFFECTOR_SCALE = 2,
        AFFECTOR_COLOR = 3,
        AFFECTOR_VISIBILITY = 4,
    };
}
