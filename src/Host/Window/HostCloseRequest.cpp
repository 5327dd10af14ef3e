#include "Host/Window/HostCloseRequest.h"

#include <csignal>
#include <initializer_list>

#include <signal.h>

namespace
{
    volatile std::sig_atomic_t s_closeRequest = 0;

    void s_onSignal( int )
    {
        s_closeRequest = 1;
    }
}

void HostEnableCloseRequests()
{
    struct sigaction action = {};
    action.sa_handler = &s_onSignal;
    sigemptyset( &action.sa_mask );
    // The handler stands for one request: the next signal finds the default action again.
    action.sa_flags = SA_RESETHAND | SA_RESTART;

    for( int signal : {SIGTERM, SIGINT, SIGHUP} )
    {
        ::sigaction( signal, &action, nullptr );
    }
}

bool HostTakeCloseRequest()
{
    if( s_closeRequest == 0 )
    {
        return false;
    }

    s_closeRequest = 0;

    return true;
}
