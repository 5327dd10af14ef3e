/*
 * Paces frames with a helper thread. start makes two auto-reset events and the thread. While
 * active, the thread sleeps the interval and then signals the frame event that wait blocks on;
 * while inactive, it sleeps a second at a time. The flags and the interval are atomics that the
 * thread reads each round. stop clears m_running, waits for the stop event and for the thread's
 * end, then closes the handles.
 */
#include "Platform/FrameLimiter/FrameLimiter.h"

#include "Host/Kernel/HostHandle.h"
#include "Host/Threading/SynchApi.h"
#include "Host/Threading/ProcessThreadsApi.h"

namespace Tavik
{
    namespace
    {
        // Poll period while inactive; it also bounds how long stop waits in that state.
        constexpr DWORD INACTIVE_SLEEP_MS = 1000;
    }

    FrameLimiter::FrameLimiter()
        : m_running( true )
        , m_active( false )
        , m_interval( 100.f )
        , m_threadId( 0 )
        , m_frameEvent( INVALID_HANDLE_VALUE )
        , m_stopEvent( INVALID_HANDLE_VALUE )
        , m_thread( INVALID_HANDLE_VALUE )
    {
    }

    FrameLimiter::~FrameLimiter()
    {
    }

    void FrameLimiter::start()
    {
        // With the second argument FALSE, each signal releases a single wait, and signals set
        // while nobody waits collapse into one.
        m_frameEvent = ::CreateEventW( nullptr, FALSE, FALSE, nullptr );
        m_stopEvent = ::CreateEventW( nullptr, FALSE, FALSE, nullptr );

        if( m_frameEvent == nullptr || m_stopEvent == nullptr )
        {
            // Without its events the limiter stays inactive: wait must never block unwoken.
            if( m_frameEvent != nullptr )
            {
                ::CloseHandle( m_frameEvent );
            }

            if( m_stopEvent != nullptr )
            {
                ::CloseHandle( m_stopEvent );
            }

            m_frameEvent = INVALID_HANDLE_VALUE;
            m_stopEvent = INVALID_HANDLE_VALUE;
            m_active.store( false, std::memory_order_relaxed );

            return;
        }

        // The thread gets this pointer, so the limiter must outlive it; stop waits for the
        // thread's end. _beginthreadex returns 0 on failure and a thread handle otherwise.
        std::uintptr_t thread = ::_beginthreadex( nullptr, 0, &FrameLimiter::s_frameLimiterThread, this, 0, &m_threadId );

        if( thread == 0 )
        {
            ::CloseHandle( m_frameEvent );
            ::CloseHandle( m_stopEvent );

            m_frameEvent = INVALID_HANDLE_VALUE;
            m_stopEvent = INVALID_HANDLE_VALUE;
            m_active.store( false, std::memory_order_relaxed );

            return;
        }

        m_thread = reinterpret_cast<HANDLE>(thread);

        ::SetThreadPriority( m_thread, THREAD_PRIORITY_TIME_CRITICAL );
    }

    void FrameLimiter::setActive( bool _active )
    {
        m_active.store( _active, std::memory_order_relaxed );
    }

    void FrameLimiter::setInterval( float _interval )
    {
        m_interval.store( _interval, std::memory_order_relaxed );
    }

    bool FrameLimiter::isActive() const
    {
        return m_active.load( std::memory_order_relaxed );
    }

    float FrameLimiter::getInterval() const
    {
        return m_interval.load( std::memory_order_relaxed );
    }

    void FrameLimiter::wait()
    {
        // The m_thread test covers a failed start, after which the frame event would never be set.
        if( m_active.load( std::memory_order_relaxed ) == false || m_thread == INVALID_HANDLE_VALUE )
        {
            return;
        }

        ::WaitForSingleObject( m_frameEvent, INFINITE );
    }

    void FrameLimiter::stop()
    {
        // All three handles are set only by a start that succeeded; otherwise there is no thread
        // to stop.
        if( m_frameEvent == INVALID_HANDLE_VALUE || m_stopEvent == INVALID_HANDLE_VALUE || m_thread == INVALID_HANDLE_VALUE )
        {
            return;
        }

        // The thread sees this only after its current sleep, so the wait below lasts up to one
        // interval, or a full second while inactive.
        m_running.store( false, std::memory_order_relaxed );

        ::WaitForSingleObject( m_stopEvent, INFINITE );

        // The thread may still be inside SetEvent on the stop event: let it end before the
        // events go.
        ::WaitForSingleObject( m_thread, INFINITE );

        ::CloseHandle( m_frameEvent );
        ::CloseHandle( m_stopEvent );
        ::CloseHandle( m_thread );

        m_frameEvent = INVALID_HANDLE_VALUE;
        m_stopEvent = INVALID_HANDLE_VALUE;
        m_thread = INVALID_HANDLE_VALUE;
    }

    unsigned FrameLimiter::s_frameLimiterThread( void * _limiter )
    {
        FrameLimiter * limiter = static_cast<FrameLimiter *>(_limiter);

        while( limiter->m_running.load( std::memory_order_relaxed ) == true )
        {
            if( limiter->m_active.load( std::memory_order_relaxed ) == true )
            {
                // The conversion truncates, so 16.666666 becomes 16 ms, and an active limiter runs
                // at about 62 rather than 60 frames a second, before Sleep's own granularity.
                DWORD interval = static_cast<DWORD>(limiter->m_interval.load( std::memory_order_relaxed ));

                ::Sleep( interval );
                ::SetEvent( limiter->m_frameEvent );
            }
            else
            {
                ::Sleep( INACTIVE_SLEEP_MS );
            }
        }

        ::SetEvent( limiter->m_stopEvent );

        return 0;
    }
}
