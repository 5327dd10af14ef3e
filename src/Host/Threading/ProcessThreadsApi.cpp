/*
 * Starts threads through std::thread, exposes them as waitable handles, and maps thread priorities
 * onto Linux nice values. Each thread shares a HostThreadState with its handle. The thread records
 * its kernel id and sets started, runs the procedure, then sets finished, notifying the state's
 * condition variable each time. _beginthreadex blocks until started, so the id is known before it
 * returns. A wait blocks until finished and then joins, and priority changes take the same mutex
 * and are applied only while finished is false.
 */
#include "Host/Threading/ProcessThreadsApi.h"
#include "Host/Threading/HostWaitable.h"

#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
    // Shared through shared_ptr by the handle and the thread itself, so it lives until both are
    // gone, even when the handle is closed first.
    struct HostThreadState
    {
        std::mutex mutex;
        std::condition_variable signal;

        HostThreadProc proc = nullptr;
        void * argument = nullptr;

        // Kernel thread id from gettid, valid once started is true.
        pid_t tid = 0;
        bool started = false;
        bool finished = false;
    };

    int s_processNice()
    {
        // On Linux the process's nice value is its main thread's; threads inherit it.
        static const int processNice = getpriority( PRIO_PROCESS, static_cast<id_t>(getpid()) );

        return processNice;
    }

    // Gives the offset from the process's nice value. A lower nice value means a higher priority,
    // so TIME_CRITICAL gets -20. Unknown priorities answer false.
    bool s_niceOffset( int _priority, int * const _offset )
    {
        switch( _priority )
        {
        case THREAD_PRIORITY_LOWEST: *_offset = 10; return true;
        case THREAD_PRIORITY_BELOW_NORMAL: *_offset = 5; return true;
        case THREAD_PRIORITY_NORMAL: *_offset = 0; return true;
        case THREAD_PRIORITY_ABOVE_NORMAL: *_offset = -5; return true;
        case THREAD_PRIORITY_HIGHEST: *_offset = -10; return true;
        case THREAD_PRIORITY_TIME_CRITICAL: *_offset = -20; return true;
        default: return false;
        }
    }

    // Called with the state's mutex held and the thread still running, so the id is its own.
    void s_applyNice( pid_t _tid, int _niceValue )
    {
        // A refused raise is left undone; see SetThreadPriority.
        setpriority( PRIO_PROCESS, static_cast<id_t>(_tid), _niceValue );
    }

    class HostThread
        : public HostWaitable
    {
    public:
        HostThread( const std::shared_ptr<HostThreadState> & _state, std::thread && _thread )
            : m_state( _state )
            , m_thread( std::move( _thread ) )
        {
        }

        ~HostThread() override
        {
            // Taking m_joinMutex keeps a wait in another thread from joining while the thread is
            // being detached.
            std::lock_guard<std::mutex> lock( m_joinMutex );

            // Closing the handle does not end the thread; it runs on by itself.
            if( m_thread.joinable() == true )
            {
                m_thread.detach();
            }
        }

        // Waits on the shared finished flag rather than on join, so a timeout is possible. The
        // inner scope releases the state lock before the join.
        DWORD wait( DWORD _milliseconds ) override
        {
            {
                std::unique_lock<std::mutex> lock( m_state->mutex );

                if( waitFor_( lock, m_state->signal, _milliseconds, [this]() { return m_state->finished; } ) == false )
                {
                    return WAIT_TIMEOUT;
                }
            }

            std::lock_guard<std::mutex> lock( m_joinMutex );

            // The procedure has returned; joining only lets the thread's last steps end.
            if( m_thread.joinable() == true )
            {
                m_thread.join();
            }

            return WAIT_OBJECT_0;
        }

        void setNice( int _niceValue )
        {
            std::lock_guard<std::mutex> lock( m_state->mutex );

            // Once finished is set the thread may be ending, so its id is no longer used.
            if( m_state->finished == false )
            {
                s_applyNice( m_state->tid, _niceValue );
            }
        }

    private:
        std::shared_ptr<HostThreadState> m_state;
        std::mutex m_joinMutex;
        std::thread m_thread;
    };

    // Takes the state by value, so the thread holds its own reference for as long as it runs.
    void s_threadMain( std::shared_ptr<HostThreadState> _state )
    {
        {
            std::lock_guard<std::mutex> lock( _state->mutex );

            _state->tid = gettid();
            _state->started = true;
            _state->signal.notify_all();
        }

        // The procedure runs without the lock, so waits and priority changes are not held up while
        // it runs. Its return value is discarded.
        _state->proc( _state->argument );

        std::lock_guard<std::mutex> lock( _state->mutex );

        _state->finished = true;
        _state->signal.notify_all();
    }
}

std::uintptr_t _beginthreadex( void * _security, unsigned _stackSize, HostThreadProc _proc, void * _argument, unsigned _flags, unsigned * _threadId )
{
    if( _security != nullptr || _stackSize != 0 || _proc == nullptr || _flags != 0 )
    {
        // Failures set both errno and the last error.
        errno = EINVAL;
        SetLastError( ERROR_INVALID_PARAMETER );
        return 0;
    }

    std::shared_ptr<HostThreadState> state = std::make_shared<HostThreadState>();
    state->proc = _proc;
    state->argument = _argument;

    std::thread thread;

    try
    {
        // std::thread reports a failure to start as std::system_error, whose code is carried into
        // errno.
        thread = std::thread( &s_threadMain, state );
    }
    catch( const std::system_error & _error )
    {
        errno = _error.code().value();
        SetLastError( HostErrorFromErrno( errno ) );
        return 0;
    }

    // Wait until the thread knows its own id, so that the id can be handed out and the
    // priority set at once.
    pid_t tid;
    {
        std::unique_lock<std::mutex> lock( state->mutex );
        // Blocks until s_threadMain has stored its id; started never goes back to false, so the
        // predicate cannot miss it.
        state->signal.wait( lock, [&state]() { return state->started; } );
        tid = state->tid;
    }

    if( _threadId != nullptr )
    {
        *_threadId = static_cast<unsigned>(tid);
    }

    // The handle takes ownership of the std::thread; the state stays shared with the running
    // thread.
    HostHandle * handle = new HostThread( state, std::move( thread ) );

    return reinterpret_cast<std::uintptr_t>(static_cast<HANDLE>(handle));
}

BOOL SetThreadPriority( HANDLE _thread, int _priority )
{
    HostThread * thread = HostHandle::cast<HostThread>( _thread );
    if( thread == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return FALSE;
    }

    int offset;
    if( s_niceOffset( _priority, &offset ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    // For example, a process nice value of 0 with THREAD_PRIORITY_LOWEST gives 10. A process nice
    // value of 15 with LOWEST gives 25, which is clamped to 19, the top of Linux's -20 to 19
    // range.
    int niceValue = s_processNice() + offset;
    niceValue = niceValue < -20 ? -20 : (niceValue > 19 ? 19 : niceValue);

    thread->setNice( niceValue );

    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // Read once per thread and cached in thread-local storage, so later calls make no system call.
    static thread_local const DWORD threadId = static_cast<DWORD>(gettid());

    return threadId;
}
