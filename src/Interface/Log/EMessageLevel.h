#pragma once

#include <cstdint>

namespace Tavik
{
    // A lower number is more severe. Messages use the named levels; the thresholds set on the
    // log service and the loggers may also be 0, 5 or 7 (7 lets everything through).
    enum EMessageLevel : std::int32_t
    {
        LM_CRITICAL = 1,
        LM_ERROR = 2,
        LM_WARNING = 3,
        LM_MESSAGE = 4,
        LM_INFO = 6
    };

    // Message flags: 0 is an ordinary message that every flag mask lets through.
    constexpr std::uint32_t LM_FLAG_PROFILER = 1;
}
