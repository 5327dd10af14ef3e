#include "Platform/FrameLimiter/FrameLimiter.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Tavik;

namespace
{
    double s_millisecondsSince( std::chrono::steady_clock::time_point _start )
    {
        return std::chrono::duration<double, std::milli>( std::chrono::steady_clock::now() - _start ).count();
    }
}

TEST( FrameLimiterTest, KeepsTheFrameTime )
{
    FrameLimiter limiter;
    limiter.start();
    limiter.setActive( true );
    limiter.setInterval( 16.666666f );

    // Settles on the new interval after the thread's first sleep.
    limiter.wait();

    const int frames = 30;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    for( int frame = 0; frame != frames; ++frame )
    {
        limiter.wait();
    }

    double frameTime = s_millisecondsSince( start ) / frames;

    limiter.stop();

    // Never faster than the whole milliseconds of the interval; slower only by the sleep's
    // granularity, with room for a loaded machine.
    EXPECT_GE( frameTime, 15.5 );
    EXPECT_LT( frameTime, 40.0 );
}

TEST( FrameLimiterTest, ALimiterMadeActiveBeforeItStartsGivesItsFirstFrameAfterOneInterval )
{
    FrameLimiter limiter;
    limiter.setActive( true );
    limiter.setInterval( 16.666666f );

    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    limiter.start();
    limiter.wait();
    double firstFrame = s_millisecondsSince( start );

    limiter.stop();

    // Not after the second an inactive limiter's thread sleeps; room for a loaded machine.
    EXPECT_LT( firstFrame, 500.0 );
}

TEST( FrameLimiterTest, InactiveLimiterDoesNotPace )
{
    FrameLimiter limiter;
    limiter.start();
    limiter.setActive( true );
    limiter.setInterval( 16.666666f );
    limiter.setActive( false );

    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    for( int frame = 0; frame != 100; ++frame )
    {
        limiter.wait();
    }

    EXPECT_LT( s_millisecondsSince( start ), 16.0 );

    limiter.stop();
}

TEST( FrameLimiterTest, NeverStartedLimiterNeitherWaitsNorStops )
{
    FrameLimiter limiter;
    limiter.setActive( true );
    limiter.setInterval( 16.666666f );

    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    limiter.wait();
    limiter.stop();
    limiter.stop();

    EXPECT_LT( s_millisecondsSince( start ), 16.0 );
    EXPECT_TRUE( limiter.isActive() );
}

TEST( FrameLimiterTest, StopsAndCanBeWaitedOnAfterwards )
{
    FrameLimiter limiter;
    limiter.start();
    limiter.setActive( true );
    limiter.setInterval( 5.f );
    limiter.wait();

    limiter.stop();

    // The thread is gone: waiting must not block.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    limiter.wait();
    EXPECT_LT( s_millisecondsSince( start ), 16.0 );
}
