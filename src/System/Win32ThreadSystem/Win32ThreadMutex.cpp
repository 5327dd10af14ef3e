/*
 * Wraps a Windows critical section: initialize creates it, _destroy deletes it, and lock, unlock
 * and try_lock pass straight through, so they belong only between those two calls. try_lock never
 * waits.
 */
#include "System/Win32ThreadSystem/Win32ThreadMutex.h"

namespace Tavik
{
    Win32ThreadMutex::Win32ThreadMutex()
        : m_serviceProvider( nullptr )
        , m_section()
    {
    }

    Win32ThreadMutex::~Win32ThreadMutex()
    {
    }

    void Win32ThreadMutex::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        InitializeCriticalSection( &m_section );
    }

    void Win32ThreadMutex::lock()
    {
        EnterCriticalSection( &m_section );
    }

    void Win32ThreadMutex::unlock()
    {
        LeaveCriticalSection( &m_section );
    }

    bool Win32ThreadMutex::try_lock()
    {
        return TryEnterCriticalSection( &m_section ) == TRUE;
    }

    void Win32ThreadMutex::_destroy()
    {
        DeleteCriticalSection( &m_section );
    }
}
