/*
 * Checks WinTimer against a clock the test steps by hand and against the real clock. While the
 * high-resolution counter stays near the tick count, the milliseconds follow the counter. When the
 * counter runs ahead, they are pulled back without ever decreasing; when it lags, they jump to the
 * tick count. Each test calls initialize first, then moves counter and ticks and reads the result.
 */
#include "Platform/WinTimer/WinTimer.h"

#include "Host/Threading/ProcessThreadsApi.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tavik;

namespace
{
    // A timer over a clock the test moves: the counter counts 1,000 a second, so one count is
    // one millisecond, and the tick count is set apart from it.
    class SteppedTimer
        : public WinTimer
    {
    public:
        std::int64_t counter = 5000;
        // Starts 256 below the 32-bit wrap, so adding 900 in the first test carries it past zero.
        std::uint32_t ticks = 0xFFFFFF00u;

    protected:
        std::int64_t readCounter_() const override
        {
            return counter;
        }

        std::int64_t readFrequency_() const override
        {
            return 1000;
        }

        std::uint32_t readTickCount_() const override
        {
            return ticks;
        }
    };
}

TEST( WinTimerTest, SmallDeviationsAreLeftAlone )
{
    SteppedTimer timer;
    timer.initialize();

    // 100 ms apart on either side is within the tolerance; the tick count wraps meanwhile.
    timer.counter += 1000;
    timer.ticks += 900;
    // The counter says 1000 ms and the ticks 900, and the counter's value stands.
    EXPECT_EQ( timer.getMilliseconds(), 1000u );

    timer.counter += 0;
    timer.ticks += 200;
    // Now the ticks read 1100 against the counter's 1000, 100 ms off the other way, and the
    // counter still stands.
    EXPECT_EQ( timer.getMilliseconds(), 1000u );
}

TEST( WinTimerTest, FastCounterIsPulledBackNoFurtherThanItGained )
{
    SteppedTimer timer;
    timer.initialize();

    timer.counter += 1000;
    timer.ticks += 1000;
    ASSERT_EQ( timer.getMilliseconds(), 1000u );

    // 50 ms later by the ticks, but the counter jumped 500 ms ahead.
    timer.counter += 550;
    timer.ticks += 50;
    std::uint64_t corrected = timer.getMilliseconds();

    EXPECT_GE( corrected, 1000u ) << "the clock never goes back";
    EXPECT_LE( corrected, 1550u );

    // Over the next calls it converges on the tick count without ever decreasing.
    std::uint64_t previous = corrected;
    for( int step = 0; step != 20; ++step )
    {
        timer.counter += 50;
        timer.ticks += 50;

        std::uint64_t now = timer.getMilliseconds();
        EXPECT_GE( now, previous );
        previous = now;
    }

    // The ticks end at 1050 + 20 × 50 = 2050, and the unsigned difference passes only for results
    // from 2050 to 2150.
    EXPECT_LE( previous - (1050u + 20u * 50u), 100u );
}

TEST( WinTimerTest, SlowCounterIsMovedForwardAtOnce )
{
    SteppedTimer timer;
    timer.initialize();

    timer.counter += 700;
    timer.ticks += 1000;

    // The counter says 700 but the ticks say 1000, and the result takes the tick value at once.
    EXPECT_EQ( timer.getMilliseconds(), 1000u );
}

TEST( WinTimerTest, DeltaTimeCountsFromTheLastCallOrReset )
{
    SteppedTimer timer;
    timer.initialize();

    timer.counter += 16;
    // One count is one millisecond, so 16 counts give 16.0.
    EXPECT_FLOAT_EQ( timer.getDeltaTime(), 16.f );

    timer.counter += 34;
    timer.reset();
    timer.counter += 5;
    // reset drops the 34 counts before it from the next delta, leaving only the 5 after it.
    EXPECT_FLOAT_EQ( timer.getDeltaTime(), 5.f );

    EXPECT_EQ( timer.reserved1(), 0u );
    EXPECT_EQ( timer.reserved2(), 0u );
}

TEST( WinTimerTest, RealClockAdvancesWithTime )
{
    WinTimer timer;
    timer.initialize();

    std::uint64_t start = timer.getMilliseconds();
    std::uint64_t startMicroseconds = timer.getMicroseconds();
    Sleep( 30 );

    std::uint64_t elapsed = timer.getMilliseconds() - start;
    EXPECT_GE( elapsed, 30u );
    EXPECT_LT( elapsed, 5000u );
    EXPECT_GE( timer.getMicroseconds() - startMicroseconds, 30000u );
    EXPECT_GE( timer.getDeltaTime(), 30.f );
}

TEST( WinTimerTest, PinsToTheLowestProcessorOfTheProcess )
{
    if( ::sysconf( _SC_NPROCESSORS_ONLN ) < 4 )
    {
        GTEST_SKIP() << "needs processors 2 and 3";
    }

    // Only a child process is pinned, so the test process and later tests keep every processor.
    pid_t child = ::fork();
    ASSERT_GE( child, 0 );

    if( child == 0 )
    {
        cpu_set_t set;
        CPU_ZERO( &set );
        CPU_SET( 2, &set );
        CPU_SET( 3, &set );

        // Exit 2 marks a refused affinity change and 1 a wrong mask; _exit skips the exit handlers
        // inherited from the test process.
        if( ::sched_setaffinity( 0, sizeof( set ), &set ) != 0 )
        {
            ::_exit( 2 );
        }

        WinTimer timer;
        timer.initialize();
        // With processors 2 and 3 allowed, the mask should be 0b0100, processor 2 alone.
        timer.getMilliseconds();

        ::_exit( timer.getAffinityMask() == 0b0100u ? 0 : 1 );
    }

    int status = 0;
    ASSERT_EQ( ::waitpid( child, &status, 0 ), child );
    ASSERT_TRUE( WIFEXITED( status ) );
    EXPECT_EQ( WEXITSTATUS( status ), 0 );
}
