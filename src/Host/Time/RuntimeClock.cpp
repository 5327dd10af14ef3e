#include "Host/Time/RuntimeClock.h"

#include <chrono>

namespace
{
    // Taken while the program's statics are made, that is at its start.
    const std::chrono::steady_clock::time_point s_processStart = std::chrono::steady_clock::now();
}

long RuntimeClock()
{
    std::chrono::steady_clock::duration elapsed = std::chrono::steady_clock::now() - s_processStart;

    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>( elapsed ).count());
}
