#pragma once

#include "Interface/Platform/TimerInterface.h"

#include <cstdint>

namespace Tavik
{
    // The main loop's clock over the performance counter, kept within 100 ms of the system's
    // tick count. Here both read the same monotonic clock, so the correction never has anything
    // to do; it stays for counters that can drift.
    class WinTimer
        : public TimerInterface
    {
    public:
        WinTimer();
        ~WinTimer() override;

    public:
        void initialize() override;
        void reset() override;

        float getDeltaTime() override;
        std::uint64_t getMilliseconds() override;
        std::uint64_t getMicroseconds() override;

        std::uint64_t reserved1() override;
        std::uint64_t reserved2() override;

    public:
        // The one processor the counter is read on.
        std::uintptr_t getAffinityMask() const;

    protected:
        virtual std::int64_t readCounter_() const;
        virtual std::int64_t readFrequency_() const;
        virtual std::uint32_t readTickCount_() const;

        std::int64_t readPinnedCounter_() const;

    protected:
        std::uintptr_t m_affinityMask;
        std::uint32_t m_startTick;
        std::int64_t m_lastElapsed;
        std::int64_t m_lastCounter;
        std::int64_t m_startCounter;
        std::int64_t m_frequency;
    };
}
