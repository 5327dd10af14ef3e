#pragma once

#include <cstdint>

namespace Tavik
{
    // The main loop's clock: milliseconds since start-up and the time of each frame.
    class TimerInterface
    {
    public:
        virtual ~TimerInterface() = default;

    public:
        virtual void initialize() = 0;
        virtual void reset() = 0;

        // Milliseconds since the previous call or reset.
        virtual float getDeltaTime() = 0;

        // Since initialize; never falls behind an earlier answer.
        virtual std::uint64_t getMilliseconds() = 0;
        virtual std::uint64_t getMicroseconds() = 0;

        virtual std::uint64_t reserved1() = 0;
        virtual std::uint64_t reserved2() = 0;
    };
}
