#pragma once

#include "Host/Kernel/HostHandle.h"
#include "Host/Threading/SynchApi.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// A kernel object that a thread can wait for: an event, a thread that ends.
class HostWaitable
    : public HostHandle
{
public:
    // WAIT_OBJECT_0 once the object is signalled, WAIT_TIMEOUT when _milliseconds ran out first.
    virtual DWORD wait( DWORD _milliseconds ) = 0;

protected:
    // Waits under _lock until _ready holds; INFINITE has no deadline. True when _ready held.
    template<class P>
    static bool waitFor_( std::unique_lock<std::mutex> & _lock, std::condition_variable & _signal, DWORD _milliseconds, P _ready )
    {
        if( _milliseconds == INFINITE )
        {
            _signal.wait( _lock, _ready );

            return true;
        }

        return _signal.wait_for( _lock, std::chrono::milliseconds( _milliseconds ), _ready );
    }
};
