/*
 * Implements critical sections by building a std::recursive_mutex inside the CRITICAL_SECTION's
 * byte storage, and also provides the generic wait and Sleep. InitializeCriticalSection must run
 * before any other call on a section. DeleteCriticalSection ends the mutex's lifetime, after which
 * only a new InitializeCriticalSection makes the storage usable again.
 */
#include "Host/Threading/SynchApi.h"

#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Threading/HostWaitable.h"

#include <chrono>
#include <thread>

#include <mutex>
#include <new>

namespace
{
    // Compile-time checks that the mutex fits in the storage and is aligned within it, as
    // placement new requires.
    static_assert(sizeof( std::recursive_mutex ) <= sizeof( CRITICAL_SECTION::storage ), "CRITICAL_SECTION too small");
    static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION), "CRITICAL_SECTION misaligned");

    std::recursive_mutex * s_mutex( LPCRITICAL_SECTION _section )
    {
        // std::launder is used because the mutex was created inside the byte array by placement
        // new, and the plain cast alone may not reach that object.
        return std::launder( reinterpret_cast<std::recursive_mutex *>(_section->storage) );
    }
}

void InitializeCriticalSection( LPCRITICAL_SECTION _section )
{
    // Placement new constructs the mutex in the caller's storage; nothing is allocated.
    new (_section->storage) std::recursive_mutex();
}

void DeleteCriticalSection( LPCRITICAL_SECTION _section )
{
    s_mutex( _section )->~recursive_mutex();
}

void EnterCriticalSection( LPCRITICAL_SECTION _section )
{
    s_mutex( _section )->lock();
}

BOOL TryEnterCriticalSection( LPCRITICAL_SECTION _section )
{
    // Fails without blocking while another thread holds the section. The holding thread itself
    // succeeds and must then leave once more.
    return s_mutex( _section )->try_lock() == true ? TRUE : FALSE;
}

void LeaveCriticalSection( LPCRITICAL_SECTION _section )
{
    s_mutex( _section )->unlock();
}

DWORD WaitForSingleObject( HANDLE _handle, DWORD _milliseconds )
{
    HostWaitable * waitable = HostHandle::cast<HostWaitable>( _handle );
    if( waitable == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return WAIT_FAILED;
    }

    return waitable->wait( _milliseconds );
}

void Sleep( DWORD _milliseconds )
{
    // A zero wait yields the processor instead of sleeping for zero milliseconds.
    if( _milliseconds == 0 )
    {
        std::this_thread::yield();
        return;
    }

    std::this_thread::sleep_for( std::chrono::milliseconds( _milliseconds ) );
}
