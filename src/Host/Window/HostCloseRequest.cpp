#include "Host/Window/HostCloseRequest.h"

#include "Host/Threading/SynchApi.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace
{
    const int s_signals[] = {SIGTERM, SIGINT, SIGHUP};
    constexpr std::size_t s_signalCount = sizeof( s_signals ) / sizeof( s_signals[0] );

    std::atomic<int> s_closeRequest{0};

    // Each request cuts one sleep short: the requests so far, and how many of them a sleep
    // has ended early for. A request swallowed by the code it broke into would otherwise end
    // every sleep after it at once, until the message pump takes it, which may be never.
    std::atomic<unsigned> s_requests{0};
    std::atomic<unsigned> s_requestsCut{0};
    std::atomic<bool> s_enabled{false};
    std::atomic<pthread_t> s_requestThread{};
    std::atomic<HostCloseRequestInterrupt> s_interrupt{nullptr};

    // A byte is written at each request, so that a sleep waiting on the other end wakes even
    // when the request comes between its look at the flag and its wait.
    std::atomic<int> s_wakeRead{-1};
    std::atomic<int> s_wakeWrite{-1};

    // Per signal of s_signals: its request came, the next one takes the default action.
    std::atomic<int> s_spent[s_signalCount] = {};

    void s_onSignal( int _signal );

    void s_install( int _signal, bool _spent )
    {
        struct sigaction action = {};
        action.sa_handler = _spent == true ? SIG_DFL : &s_onSignal;
        sigemptyset( &action.sa_mask );
        action.sa_flags = SA_RESTART;

        ::sigaction( _signal, &action, nullptr );
    }

    void s_onSignal( int _signal )
    {
        const int savedErrno = errno;

        const pthread_t requestThread = s_requestThread.load();

        // The interpreter notices a break only on its own thread, which is this one.
        if( ::pthread_equal( ::pthread_self(), requestThread ) == 0 )
        {
            ::pthread_kill( requestThread, _signal );

            errno = savedErrno;

            return;
        }

        for( std::size_t index = 0; index != s_signalCount; ++index )
        {
            if( s_signals[index] != _signal )
            {
                continue;
            }

            if( s_spent[index].exchange( 1 ) == 1 )
            {
                s_install( _signal, true );
                ::raise( _signal );

                errno = savedErrno;

                return;
            }

            s_install( _signal, true );
        }

        s_requests.fetch_add( 1 );
        s_closeRequest.store( 1 );

        const int wake = s_wakeWrite.load();
        if( wake != -1 )
        {
            const char byte = 1;
            const ssize_t written = ::write( wake, &byte, 1 );
            (void)written;
        }

        HostCloseRequestInterrupt interrupt = s_interrupt.load();

        if( interrupt != nullptr )
        {
            interrupt();
        }

        errno = savedErrno;
    }

    void s_installAll()
    {
        for( std::size_t index = 0; index != s_signalCount; ++index )
        {
            s_install( s_signals[index], s_spent[index].load() == 1 );
        }
    }
}

void HostEnableCloseRequests()
{
    s_requestThread.store( ::pthread_self() );

    if( s_wakeRead.load() == -1 )
    {
        int wake[2];
        if( ::pipe2( wake, O_NONBLOCK | O_CLOEXEC ) == 0 )
        {
            s_wakeWrite.store( wake[1] );
            s_wakeRead.store( wake[0] );
        }
    }

    for( std::atomic<int> & spent : s_spent )
    {
        spent.store( 0 );
    }

    s_enabled.store( true );

    s_installAll();
}

bool HostCloseRequestsEnabled()
{
    return s_enabled.load();
}

bool HostTakeCloseRequest()
{
    return s_closeRequest.exchange( 0 ) == 1;
}

bool HostCloseRequestWaits()
{
    return s_closeRequest.load() == 1;
}

bool HostSleepUnlessCloseRequest( std::uint32_t _milliseconds )
{
    if( _milliseconds == 0 || s_enabled.load() == false || ::pthread_equal( ::pthread_self(), s_requestThread.load() ) == 0 )
    {
        Sleep( _milliseconds );

        return true;
    }

    const std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds( _milliseconds );
    const int wake = s_wakeRead.load();

    // A request wakes the wait by its byte, or, without the pipe, by the signal breaking it.
    for( ;; )
    {
        if( HostCloseRequestWaits() == true )
        {
            const unsigned requests = s_requests.load();

            if( s_requestsCut.exchange( requests ) != requests )
            {
                return false;
            }
        }

        const std::chrono::steady_clock::duration left = deadline - std::chrono::steady_clock::now();
        if( left <= std::chrono::steady_clock::duration::zero() )
        {
            return true;
        }

        // Whole milliseconds, rounded up so that the wait never ends before the deadline.
        const long long leftMilliseconds = std::chrono::ceil<std::chrono::milliseconds>( left ).count();
        const int timeout = leftMilliseconds > INT_MAX ? INT_MAX : static_cast<int>(leftMilliseconds);

        struct pollfd descriptor = {wake, POLLIN, 0};
        if( ::poll( &descriptor, 1, timeout ) > 0 )
        {
            // The bytes of requests seen already would wake every wait to come.
            char bytes[16];
            while( ::read( wake, bytes, sizeof( bytes ) ) > 0 )
            {
            }
        }
    }
}

void HostSetCloseRequestInterrupt( HostCloseRequestInterrupt _interrupt )
{
    s_interrupt.store( _interrupt );

    if( s_enabled.load() == true )
    {
        s_installAll();
    }
}
