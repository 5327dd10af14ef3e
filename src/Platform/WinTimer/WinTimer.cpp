/*
 * Measures time on the performance counter: frame deltas in milliseconds since the last reading,
 * and milliseconds and microseconds since initialize. initialize pins the thread to one processor
 * of the process for its first readings, and readPinnedCounter_ pins it again for each later
 * total, restoring the old mask each time. getMilliseconds compares its answer with the system
 * tick count and shifts m_startCounter when the two part by more than the tolerance. Call
 * initialize before asking for totals; until then m_frequency is 1 and m_startCounter 0.
 */
#include "Platform/WinTimer/WinTimer.h"

#include "Host/Threading/ProcessApi.h"
#include "Host/Time/TimeApi.h"

namespace Tavik
{
    namespace
    {
        // Deviations up to this are left alone.
        constexpr std::int64_t DRIFT_TOLERANCE_MS = 100;
    }

    // m_frequency starts at 1 so that no division is by zero before initialize.
    WinTimer::WinTimer()
        : m_affinityMask( 0 )
        , m_startTick( 0 )
        , m_lastElapsed( 0 )
        , m_lastCounter( 0 )
        , m_startCounter( 0 )
        , m_frequency( 1 )
    {
        LARGE_INTEGER counter;
        ::QueryPerformanceCounter( &counter );

        // With the counter read here, getDeltaTime can measure from construction even before
        // initialize.
        m_lastCounter = counter.QuadPart;
    }

    WinTimer::~WinTimer()
    {
    }

    void WinTimer::initialize()
    {
        ULONG_PTR processMask = 0;
        ULONG_PTR systemMask = 0;

        if( ::GetProcessAffinityMask( ::GetCurrentProcess(), &processMask, &systemMask ) == FALSE || processMask == 0 )
        {
            processMask = 1;
        }

        if( m_affinityMask == 0 )
        {
            // Keeps only the lowest set bit, the first processor the process may use: 0b1100 gives
            // 0b0100. A mask already set is kept.
            m_affinityMask = processMask & (~processMask + 1);
        }

        // Answers the thread's old mask, or 0 when the call fails, in which case nothing is
        // restored below.
        ULONG_PTR previousMask = ::SetThreadAffinityMask( ::GetCurrentThread(), m_affinityMask );

        std::int64_t frequency = this->readFrequency_();
        // A frequency of zero or less is stored as 1.
        m_frequency = frequency > 0 ? frequency : 1;
        m_startCounter = this->readCounter_();
        m_startTick = this->readTickCount_();

        if( previousMask != 0 )
        {
            ::SetThreadAffinityMask( ::GetCurrentThread(), previousMask );
        }

        this->reset();
    }

    void WinTimer::reset()
    {
        m_lastElapsed = 0;
        m_lastCounter = this->readCounter_();
    }

    float WinTimer::getDeltaTime()
    {
        std::int64_t counter = this->readCounter_();
        std::int64_t delta = counter - m_lastCounter;
        m_lastCounter = counter;

        // Example: at 10,000,000 counts a second, a delta of 166,667 counts gives about 16.67 ms.
        return static_cast<float>(static_cast<double>(delta) / static_cast<double>(m_frequency) * 1000.0);
    }

    std::uint64_t WinTimer::getMilliseconds()
    {
        std::int64_t counter = this->readPinnedCounter_();

        std::int64_t elapsed = counter - m_startCounter;
        std::int64_t ms = elapsed * 1000 / m_frequency;

        // Unsigned subtraction keeps the difference right when the tick count wraps past its
        // 32-bit limit.
        std::uint32_t ticks = this->readTickCount_() - m_startTick;
        std::int64_t diff = ms - static_cast<std::int64_t>(ticks);

        if( diff < -DRIFT_TOLERANCE_MS || diff > DRIFT_TOLERANCE_MS )
        {
            // Example: at frequency 1000, elapsed 5000 and ticks 4800 give diff 200 and adjust
            // 200; if the last answer was elapsed 4900, adjust is cut to 100, so ms becomes 4900
            // rather than 4800.
            std::int64_t adjust = diff * m_frequency / 1000;

            // Never back past what was answered before.
            if( adjust > elapsed - m_lastElapsed )
            {
                adjust = elapsed - m_lastElapsed;
            }

            m_startCounter += adjust;
            elapsed -= adjust;
            ms = elapsed * 1000 / m_frequency;
        }

        m_lastElapsed = elapsed;

        return static_cast<std::uint64_t>(ms);
    }

    std::uint64_t WinTimer::getMicroseconds()
    {
        // Example: at 10,000,000 a second, elapsed 25,000,000 gives 2 * 1,000,000 plus 5,000,000 *
        // 1,000,000 / 10,000,000, that is 2,500,000. m_lastElapsed is not changed here.
        std::int64_t elapsed = this->readPinnedCounter_() - m_startCounter;

        // Whole seconds apart, so that a counter of nanoseconds does not overflow within hours.
        std::int64_t microseconds = elapsed / m_frequency * 1000000 + elapsed % m_frequency * 1000000 / m_frequency;

        return static_cast<std::uint64_t>(microseconds);
    }

    std::uint64_t WinTimer::reserved1()
    {
        // Both reserved entries answer 0.
        return 0;
    }

    std::uint64_t WinTimer::reserved2()
    {
        return 0;
    }

    std::uintptr_t WinTimer::getAffinityMask() const
    {
        return m_affinityMask;
    }

    std::int64_t WinTimer::readCounter_() const
    {
        LARGE_INTEGER counter;
        ::QueryPerformanceCounter( &counter );

        return counter.QuadPart;
    }

    std::int64_t WinTimer::readFrequency_() const
    {
        LARGE_INTEGER frequency;
        ::QueryPerformanceFrequency( &frequency );

        return frequency.QuadPart;
    }

    std::uint32_t WinTimer::readTickCount_() const
    {
        return ::GetTickCount();
    }

    std::int64_t WinTimer::readPinnedCounter_() const
    {
        // Counters of different processors may disagree: always read the same one.
        ULONG_PTR previousMask = m_affinityMask != 0 ? ::SetThreadAffinityMask( ::GetCurrentThread(), m_affinityMask ) : 0;

        std::int64_t counter = this->readCounter_();

        // A previous mask of 0, whether none was chosen or the pinning failed, means there is
        // nothing to restore.
        if( previousMask != 0 )
        {
            ::SetThreadAffinityMask( ::GetCurrentThread(), previousMask );
        }

        return counter;
    }
}
