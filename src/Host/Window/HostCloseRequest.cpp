#include "Host/Window/HostCloseRequest.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <pthread.h>
#include <signal.h>

namespace
{
    const int s_signals[] = {SIGTERM, SIGINT, SIGHUP};
    constexpr std::size_t s_signalCount = sizeof( s_signals ) / sizeof( s_signals[0] );

    std::atomic<int> s_closeRequest{0};
    std::atomic<bool> s_enabled{false};
    std::atomic<pthread_t> s_requestThread{};
    std::atomic<HostCloseRequestInterrupt> s_interrupt{nullptr};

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

        s_closeRequest.store( 1 );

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

void HostSetCloseRequestInterrupt( HostCloseRequestInterrupt _interrupt )
{
    s_interrupt.store( _interrupt );

    if( s_enabled.load() == true )
    {
        s_installAll();
    }
}
