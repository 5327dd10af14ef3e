/*
 * Implements auto-reset events as handle objects that WaitForSingleObject can wait for. A
 * HostEvent keeps one flag under its own mutex. set raises the flag and wakes one waiter, and a
 * wait that finds the flag raised lowers it before returning, so each set releases at most one
 * wait. The create calls refuse security attributes, manual reset and names, and hand out the new
 * object as a HostHandle pointer. SetEvent finds the object again through HostHandle::cast.
 */
#include "Host/Threading/SynchApi.h"

#include "Host/Threading/HostWaitable.h"

#include "Host/Kernel/ErrorHandlingApi.h"

namespace
{
    class HostEvent
        : public HostWaitable
    {
    public:
        explicit HostEvent( bool _signalled )
            : m_signalled( _signalled )
        {
        }

        // The flag is lowered in the same locked section in which the predicate saw it raised, so
        // two waiters cannot both consume one set.
        DWORD wait( DWORD _milliseconds ) override
        {
            std::unique_lock<std::mutex> lock( m_mutex );

            if( waitFor_( lock, m_signal, _milliseconds, [this]() { return m_signalled; } ) == false )
            {
                return WAIT_TIMEOUT;
            }

            m_signalled = false;

            return WAIT_OBJECT_0;
        }

        // Setting an event that is already signalled changes nothing; signals do not add up.
        void set()
        {
            std::lock_guard<std::mutex> lock( m_mutex );

            m_signalled = true;

            // Notified under the lock: a waiter that wakes and closes the event cannot do so
            // before this call has left the object.
            m_signal.notify_one();
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_signal;
        // True while a set is pending. It stays raised with no waiter until the next wait takes
        // it.
        bool m_signalled;
    };

    HANDLE s_createEvent( LPSECURITY_ATTRIBUTES _attributes, BOOL _manualReset, BOOL _initialState, bool _named )
    {
        if( _attributes != nullptr || _manualReset != FALSE || _named == true )
        {
            SetLastError( ERROR_INVALID_PARAMETER );
            return nullptr;
        }

        // The event is created with new and handed out as its HostHandle base.
        return static_cast<HostHandle *>(new HostEvent( _initialState != FALSE ));
    }
}

HANDLE CreateEventA( LPSECURITY_ATTRIBUTES _attributes, BOOL _manualReset, BOOL _initialState, LPCSTR _name )
{
    return s_createEvent( _attributes, _manualReset, _initialState, _name != nullptr );
}

HANDLE CreateEventW( LPSECURITY_ATTRIBUTES _attributes, BOOL _manualReset, BOOL _initialState, LPCWSTR _name )
{
    return s_createEvent( _attributes, _manualReset, _initialState, _name != nullptr );
}

BOOL SetEvent( HANDLE _event )
{
    // Null when the handle does not name an event, for example a thread handle.
    HostEvent * event = HostHandle::cast<HostEvent>( _event );
    if( event == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return FALSE;
    }

    event->set();

    return TRUE;
}
