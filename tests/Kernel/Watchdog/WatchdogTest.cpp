/*
 * Checks that watch returns the seconds since the previous call with the same tag, and 0 for a
 * tag's first call.
 */
#include "Interface/Kernel/WatchdogInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    using namespace Tavik;

    TEST( WatchdogTest, TimesTheGapBetweenCallsOfOneTag )
    {
        WatchdogInterface * watchdog = nullptr;
        ASSERT_TRUE( serviceCreateWatchdog( &watchdog ) );

        EXPECT_EQ( 0.f, watchdog->watch( "load" ) );

        std::this_thread::sleep_for( std::chrono::milliseconds( 60 ) );

        // Tags are case-sensitive: "Load" is new.
        EXPECT_EQ( 0.f, watchdog->watch( "Load" ) );

        float gap = watchdog->watch( "load" );
        // After a 60 ms sleep the gap must be at least 0.055 s, which leaves 5 ms of slack.
        EXPECT_GE( gap, 0.055f );
        EXPECT_LT( gap, 5.f );

        // The gap is to the previous call, not to the first.
        float next = watchdog->watch( "load" );
        EXPECT_GE( next, 0.f );
        // Called right after the previous one, so the gap is far shorter than the 60 ms one.
        EXPECT_LT( next, gap );

        serviceDestroyWatchdog( watchdog );
    }

    TEST( WatchdogTest, CreatorRefusesANullOutPointer )
    {
        EXPECT_FALSE( serviceCreateWatchdog( nullptr ) );
        serviceDestroyWatchdog( nullptr );
    }
}
