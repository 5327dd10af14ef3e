/*
 * Checks unnamed auto-reset events. A signal wakes one wait and is consumed by it, and waits time
 * out no earlier than asked. A SetEvent/Wait pair orders plain memory between threads.
 * Manual-reset and named events, and waits or signals on null or invalid handles, are refused.
 */
#include "Host/Threading/SynchApi.h"
#include "Host/Threading/ProcessThreadsApi.h"

#include "Host/Kernel/ErrorHandlingApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace
{
    TEST( HostEventTest, AutoResetKeepsOneSignal )
    {
        HANDLE event = CreateEventA( nullptr, FALSE, FALSE, nullptr );
        ASSERT_NE( nullptr, event );

        EXPECT_EQ( WAIT_TIMEOUT, WaitForSingleObject( event, 0 ) );

        // Two signals without a waiter leave one: the event is a flag, not a count.
        EXPECT_EQ( TRUE, SetEvent( event ) );
        EXPECT_EQ( TRUE, SetEvent( event ) );
        EXPECT_EQ( WAIT_OBJECT_0, WaitForSingleObject( event, INFINITE ) );
        // The single wait above consumed the signal, so a zero-time wait now times out.
        EXPECT_EQ( WAIT_TIMEOUT, WaitForSingleObject( event, 0 ) );

        EXPECT_EQ( TRUE, CloseHandle( event ) );
    }

    TEST( HostEventTest, InitiallySignalled )
    {
        HANDLE event = CreateEventW( nullptr, FALSE, TRUE, nullptr );
        ASSERT_NE( nullptr, event );

        // The initial signal satisfies the first wait and is consumed by it.
        EXPECT_EQ( WAIT_OBJECT_0, WaitForSingleObject( event, 0 ) );
        EXPECT_EQ( WAIT_TIMEOUT, WaitForSingleObject( event, 0 ) );

        CloseHandle( event );
    }

    TEST( HostEventTest, TimeoutWaitsAtLeastItsTime )
    {
        HANDLE event = CreateEventA( nullptr, FALSE, FALSE, nullptr );

        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ( WAIT_TIMEOUT, WaitForSingleObject( event, 30 ) );
        // Measured on the steady clock, so a change of wall time cannot shorten it.
        EXPECT_GE( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 30 ) );

        CloseHandle( event );
    }

    struct PingPong
    {
        HANDLE ping;
        HANDLE pong;
        int rounds;
        // A plain int, ordered between the threads only by the ping and pong events.
        int served = 0;
    };

    unsigned s_pongProc( void * _argument )
    {
        PingPong * game = static_cast<PingPong *>(_argument);

        for( int round = 0; round != game->rounds; ++round )
        {
            WaitForSingleObject( game->ping, INFINITE );

            // Plain data: the events alone order it between the threads.
            ++game->served;

            SetEvent( game->pong );
        }

        return 0;
    }

    TEST( HostEventTest, HandOverOrdersPlainData )
    {
        PingPong game;
        game.ping = CreateEventA( nullptr, FALSE, FALSE, nullptr );
        game.pong = CreateEventA( nullptr, FALSE, FALSE, nullptr );
        game.rounds = 2000;

        HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_pongProc, &game, 0, nullptr ));
        ASSERT_NE( nullptr, thread );

        for( int round = 0; round != game.rounds; ++round )
        {
            // Checked before each ping: the pong of the previous round must have made that round's
            // increment visible here.
            ASSERT_EQ( round, game.served );
            SetEvent( game.ping );
            // A bounded wait turns a lost wake into a failure instead of a hang.
            ASSERT_EQ( WAIT_OBJECT_0, WaitForSingleObject( game.pong, 10000 ) );
        }

        EXPECT_EQ( game.rounds, game.served );
        EXPECT_EQ( WAIT_OBJECT_0, WaitForSingleObject( thread, INFINITE ) );

        CloseHandle( thread );
        CloseHandle( game.ping );
        CloseHandle( game.pong );
    }

    struct Waiters
    {
        HANDLE event;
        std::atomic<int> woken{0};
        std::atomic<int> timedOut{0};
    };

    unsigned s_waiterProc( void * _argument )
    {
        Waiters * waiters = static_cast<Waiters *>(_argument);

        // 300 ms is the window in which one of the two waiters must take the signal; the other
        // must time out.
        if( WaitForSingleObject( waiters->event, 300 ) == WAIT_OBJECT_0 )
        {
            ++waiters->woken;
        }
        else
        {
            ++waiters->timedOut;
        }

        return 0;
    }

    TEST( HostEventTest, OneSignalWakesOneWaiter )
    {
        Waiters waiters;
        waiters.event = CreateEventA( nullptr, FALSE, FALSE, nullptr );

        HANDLE first = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_waiterProc, &waiters, 0, nullptr ));
        HANDLE second = reinterpret_cast<HANDLE>(_beginthreadex( nullptr, 0, &s_waiterProc, &waiters, 0, nullptr ));

        // Whether both threads are already waiting does not matter: the event stays signalled
        // until exactly one wait consumes it, and the other wait then times out.
        SetEvent( waiters.event );

        WaitForSingleObject( first, INFINITE );
        WaitForSingleObject( second, INFINITE );

        EXPECT_EQ( 1, waiters.woken.load() );
        EXPECT_EQ( 1, waiters.timedOut.load() );

        CloseHandle( first );
        CloseHandle( second );
        CloseHandle( waiters.event );
    }

    TEST( HostEventTest, RefusesWhatIsNotOffered )
    {
        SetLastError( ERROR_SUCCESS );
        // TRUE as the second argument asks for manual reset, which is refused.
        EXPECT_EQ( nullptr, CreateEventA( nullptr, TRUE, FALSE, nullptr ) );
        EXPECT_EQ( ERROR_INVALID_PARAMETER, GetLastError() );

        EXPECT_EQ( nullptr, CreateEventA( nullptr, FALSE, FALSE, "Named" ) );
        // A name is refused by both the narrow and the wide form.
        EXPECT_EQ( nullptr, CreateEventW( nullptr, FALSE, FALSE, u"Named" ) );

        SetLastError( ERROR_SUCCESS );
        EXPECT_EQ( WAIT_FAILED, WaitForSingleObject( nullptr, 0 ) );
        EXPECT_EQ( ERROR_INVALID_HANDLE, GetLastError() );
        EXPECT_EQ( WAIT_FAILED, WaitForSingleObject( INVALID_HANDLE_VALUE, 0 ) );
        EXPECT_EQ( FALSE, SetEvent( nullptr ) );
    }
}
