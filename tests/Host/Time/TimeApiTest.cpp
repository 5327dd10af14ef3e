// The clocks: the performance counter counts nanoseconds and never goes back, the tick count and
// the run-time clock count milliseconds, the local time reads like the C library's.

#include "Host/Time/RuntimeClock.h"
#include "Host/Time/TimeApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace
{
    TEST( TimeApiTest, ClocksMoveForwardByAtLeastTheTimeWaited )
    {
        LARGE_INTEGER frequency;
        ASSERT_TRUE( QueryPerformanceFrequency( &frequency ) );
        EXPECT_EQ( 1000000000, frequency.QuadPart );

        LARGE_INTEGER before;
        ASSERT_TRUE( QueryPerformanceCounter( &before ) );
        DWORD ticksBefore = GetTickCount();
        long runtimeBefore = RuntimeClock();
        EXPECT_GE( runtimeBefore, 0 );

        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );

        LARGE_INTEGER after;
        ASSERT_TRUE( QueryPerformanceCounter( &after ) );
        EXPECT_GE( after.QuadPart - before.QuadPart, 20 * 1000000LL );
        EXPECT_GE( GetTickCount() - ticksBefore, 20u );
        EXPECT_GE( RuntimeClock() - runtimeBefore, 20 );
    }

    TEST( TimeApiTest, NoPlaceForTheAnswerIsRefused )
    {
        EXPECT_FALSE( QueryPerformanceCounter( nullptr ) );
        EXPECT_FALSE( QueryPerformanceFrequency( nullptr ) );
        GetLocalTime( nullptr );
    }

    TEST( TimeApiTest, LocalTimeReadsLikeTheCLibrary )
    {
        std::time_t now = std::time( nullptr );
        std::tm local = {};
        localtime_r( &now, &local );

        SYSTEMTIME time = {};
        GetLocalTime( &time );

        // A second may pass between the two readings; the day only at midnight.
        EXPECT_EQ( local.tm_year + 1900, time.wYear );
        EXPECT_EQ( local.tm_mon + 1, time.wMonth );
        EXPECT_GE( time.wDay, 1 );
        EXPECT_LE( time.wDay, 31 );
        EXPECT_LE( time.wDayOfWeek, 6 );
        EXPECT_LE( time.wHour, 23 );
        EXPECT_LE( time.wMinute, 59 );
        EXPECT_LE( time.wSecond, 60 );
        EXPECT_LE( time.wMilliseconds, 999 );
    }
}
