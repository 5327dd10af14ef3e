// The system's requests to close as signals, without windows: each one is taken once, calls the
// interrupt on the thread that enabled them wherever the signal landed, ends one sleep of that
// thread, and a second one of a kind ends the process.

#include "Host/Window/HostCloseRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace
{
    std::atomic<int> s_interrupts{0};
    std::atomic<pthread_t> s_interruptedThread{};

    void s_interrupt()
    {
        s_interruptedThread.store( ::pthread_self() );
        s_interrupts.fetch_add( 1 );
    }

    // Leaves the process's signals as it found them.
    class HostCloseRequestSignalTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            HostEnableCloseRequests();
            HostSetCloseRequestInterrupt( &s_interrupt );
            HostTakeCloseRequest();

            s_interrupts.store( 0 );
        }

        void TearDown() override
        {
            HostSetCloseRequestInterrupt( nullptr );

            for( int signal : {SIGTERM, SIGINT, SIGHUP} )
            {
                std::signal( signal, SIG_DFL );
            }

            HostTakeCloseRequest();
        }
    };
}

TEST_F( HostCloseRequestSignalTest, EachRequestCallsTheInterruptOnceAndWaitsUntilTaken )
{
    EXPECT_TRUE( HostCloseRequestsEnabled() );

    for( int signal : {SIGTERM, SIGINT, SIGHUP} )
    {
        s_interrupts.store( 0 );
        EXPECT_FALSE( HostCloseRequestWaits() ) << signal;

        std::raise( signal );

        EXPECT_EQ( s_interrupts.load(), 1 ) << signal;
        EXPECT_TRUE( HostCloseRequestWaits() ) << signal;
        EXPECT_TRUE( HostTakeCloseRequest() ) << signal;
        EXPECT_FALSE( HostCloseRequestWaits() ) << signal;
        EXPECT_FALSE( HostTakeCloseRequest() ) << signal;
    }

    // Without an interrupt the request still comes.
    HostEnableCloseRequests();
    HostSetCloseRequestInterrupt( nullptr );
    s_interrupts.store( 0 );

    std::raise( SIGTERM );

    EXPECT_EQ( s_interrupts.load(), 0 );
    EXPECT_TRUE( HostTakeCloseRequest() );
}

TEST_F( HostCloseRequestSignalTest, ASignalThatReachesAnotherThreadIsTakenOnTheThreadThatEnabledTheRequests )
{
    const pthread_t self = ::pthread_self();

    std::thread other( []() {
        ::pthread_kill( ::pthread_self(), SIGTERM );
    } );

    // The signal is passed on to this thread, which takes it at its next chance. Until then the
    // thread neither joins nor sleeps: under ThreadSanitizer a signal that reaches a thread inside
    // a blocking call is at times lost.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );

    while( s_interrupts.load() == 0 && std::chrono::steady_clock::now() < deadline )
    {
        std::this_thread::yield();
    }

    other.join();

    ASSERT_EQ( s_interrupts.load(), 1 );
    EXPECT_NE( ::pthread_equal( s_interruptedThread.load(), self ), 0 );
    EXPECT_TRUE( HostTakeCloseRequest() );
}

TEST_F( HostCloseRequestSignalTest, ASecondSignalOfAKindEndsTheProcessAsByDefault )
{
    EXPECT_EXIT( {
        std::raise( SIGINT );
        std::raise( SIGTERM );
        std::raise( SIGTERM );
        std::_Exit( 0 );
    }, ::testing::KilledBySignal( SIGTERM ), "" );

    // Setting the interrupt puts the handlers back only for the kinds not spent yet.
    EXPECT_EXIT( {
        std::raise( SIGINT );
        HostSetCloseRequestInterrupt( &s_interrupt );
        std::raise( SIGTERM );
        std::raise( SIGINT );
        std::_Exit( 0 );
    }, ::testing::KilledBySignal( SIGINT ), "" );
}

TEST_F( HostCloseRequestSignalTest, ASleepOnTheRequestThreadEndsAtARequestNotTakenYetAndOnlyThen )
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;

    // With no request the sleep lasts its time, and the thread uses no processor meanwhile.
    struct timespec cpuBefore = {};
    ::clock_gettime( CLOCK_THREAD_CPUTIME_ID, &cpuBefore );
    Clock::time_point begin = Clock::now();

    EXPECT_TRUE( HostSleepUnlessCloseRequest( 300 ) );
    EXPECT_GE( Clock::now() - begin, milliseconds( 300 ) );

    struct timespec cpuAfter = {};
    ::clock_gettime( CLOCK_THREAD_CPUTIME_ID, &cpuAfter );
    const double cpuSeconds = double( cpuAfter.tv_sec - cpuBefore.tv_sec ) + double( cpuAfter.tv_nsec - cpuBefore.tv_nsec ) * 1e-9;
    EXPECT_LT( cpuSeconds, 0.05 );

    // A request taken already cuts nothing short.
    std::raise( SIGTERM );
    ASSERT_TRUE( HostTakeCloseRequest() );
    begin = Clock::now();
    EXPECT_TRUE( HostSleepUnlessCloseRequest( 30 ) );
    EXPECT_GE( Clock::now() - begin, milliseconds( 30 ) );

    // A request that waits ends the sleep at once, and still waits for the message pump.
    std::raise( SIGINT );
    begin = Clock::now();
    EXPECT_FALSE( HostSleepUnlessCloseRequest( 60000 ) );
    EXPECT_LT( Clock::now() - begin, milliseconds( 5000 ) );
    EXPECT_TRUE( HostCloseRequestWaits() );

    // That request has cut its sleep: while it waits, the next one lasts its whole time.
    begin = Clock::now();
    EXPECT_TRUE( HostSleepUnlessCloseRequest( 30 ) );
    EXPECT_GE( Clock::now() - begin, milliseconds( 30 ) );
    EXPECT_TRUE( HostCloseRequestWaits() );

    // Another thread sleeps its whole time while that request waits.
    Clock::duration slept = {};
    bool whole = false;
    std::thread other( [&slept, &whole]() {
        const Clock::time_point start = Clock::now();
        whole = HostSleepUnlessCloseRequest( 30 );
        slept = Clock::now() - start;
    } );
    other.join();
    EXPECT_TRUE( whole );
    EXPECT_GE( slept, milliseconds( 30 ) );
    EXPECT_TRUE( HostTakeCloseRequest() );
}

TEST_F( HostCloseRequestSignalTest, ARequestThatComesWhileTheRequestThreadSleepsEndsTheSleep )
{
    // The request comes to the process from elsewhere, as the system sends it. The clock starts
    // before the sender, so the request cannot come sooner than 100 ms into it.
    const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();

    std::thread sender( []() {
        std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
        ::kill( ::getpid(), SIGHUP );
    } );

    const bool whole = HostSleepUnlessCloseRequest( 600000 );
    const std::chrono::steady_clock::duration slept = std::chrono::steady_clock::now() - begin;

    sender.join();

    EXPECT_FALSE( whole );
    EXPECT_GE( slept, std::chrono::milliseconds( 100 ) );
    EXPECT_LT( slept, std::chrono::milliseconds( 10000 ) );
    EXPECT_EQ( s_interrupts.load(), 1 );

    // The sleep that ran when the request came was the one it cuts.
    const std::chrono::steady_clock::time_point again = std::chrono::steady_clock::now();
    EXPECT_TRUE( HostSleepUnlessCloseRequest( 30 ) );
    EXPECT_GE( std::chrono::steady_clock::now() - again, std::chrono::milliseconds( 30 ) );

    EXPECT_TRUE( HostTakeCloseRequest() );
}

TEST_F( HostCloseRequestSignalTest, EachRequestNotTakenCutsOneSleepAndEverySleepAfterItLastsItsWholeTime )
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;

    // Code that swallows the break and sleeps again, as a script's loop would: with no sleep
    // running, the request cuts the first sleep after it, and only that one. Each kind of
    // signal brings one request; a second of the same kind would end the process.
    for( int signal : {SIGTERM, SIGINT, SIGHUP} )
    {
        std::raise( signal );

        Clock::time_point begin = Clock::now();
        EXPECT_FALSE( HostSleepUnlessCloseRequest( 60000 ) ) << signal;
        EXPECT_LT( Clock::now() - begin, milliseconds( 5000 ) ) << signal;

        for( int sleep = 0; sleep != 3; ++sleep )
        {
            begin = Clock::now();
            EXPECT_TRUE( HostSleepUnlessCloseRequest( 30 ) ) << signal;
            EXPECT_GE( Clock::now() - begin, milliseconds( 30 ) ) << signal;
        }

        // The request still waits for the message pump, untaken.
        EXPECT_TRUE( HostCloseRequestWaits() ) << signal;
    }

    EXPECT_EQ( s_interrupts.load(), 3 );
    EXPECT_TRUE( HostTakeCloseRequest() );
}
