/*
 * Runs handed-over tasks on one worker thread that sleeps on an auto-reset event. initialize makes
 * the event and starts the thread; addTask, joinTask and join change m_task, m_idle and m_exit
 * under the identity's lock, and addTask and join then signal the event. main, on the worker,
 * holds that lock while it checks those fields and while a task runs, letting go only around the
 * wait. join must run before the object goes away, which _destroy does.
 */
#include "System/Win32ThreadSystem/Win32ThreadIdentity.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/tessel/exception.h"

#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Threading/SynchApi.h"
#include "Host/Threading/ProcessThreadsApi.h"

#include <exception>

namespace Tavik
{
    namespace
    {
        unsigned s_threadProc( void * _identity )
        {
            static_cast<Win32ThreadIdentity *>(_identity)->main();

            return 0;
        }

        // Maps the range -2 to 3 onto the six Windows levels from lowest to time-critical; any
        // other value returns false, and initialize then leaves the thread's priority untouched.
        bool s_windowsPriority( std::int32_t _priority, int * const _windows )
        {
            switch( _priority )
            {
            case -2: *_windows = THREAD_PRIORITY_LOWEST; return true;
            case -1: *_windows = THREAD_PRIORITY_BELOW_NORMAL; return true;
            case 0: *_windows = THREAD_PRIORITY_NORMAL; return true;
            case 1: *_windows = THREAD_PRIORITY_ABOVE_NORMAL; return true;
            case 2: *_windows = THREAD_PRIORITY_HIGHEST; return true;
            case 3: *_windows = THREAD_PRIORITY_TIME_CRITICAL; return true;
            default: return false;
            }
        }
    }

    Win32ThreadIdentity::Win32ThreadIdentity()
        : m_serviceProvider( nullptr )
        , m_thread( INVALID_HANDLE_VALUE )
        , m_event( INVALID_HANDLE_VALUE )
        , m_task( nullptr )
        , m_idle( true )
        , m_exit( false )
    {
    }

    Win32ThreadIdentity::~Win32ThreadIdentity()
    {
    }

    void Win32ThreadIdentity::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    bool Win32ThreadIdentity::initialize( const ThreadMutexInterfacePtr & _mutex, std::int32_t _priority )
    {
        m_mutex = _mutex;

        // The event exists before the thread, so the thread's first wait always has it.
        HANDLE event = CreateEventA( nullptr, FALSE, FALSE, nullptr );
        if( event == nullptr )
        {
            return false;
        }

        m_event = event;

        std::uintptr_t thread = _beginthreadex( nullptr, 0, &s_threadProc, this, 0, nullptr );

        if( thread == 0 )
        {
            DWORD error = GetLastError();

            LOGGER_ERROR( m_serviceProvider )("Win32ThreadIdentity::initialize: invalid create thread error code - %d"
                , static_cast<int>(error)
                );

            CloseHandle( m_event );
            m_event = INVALID_HANDLE_VALUE;

            return false;
        }

        m_thread = reinterpret_cast<HANDLE>(thread);

        int windowsPriority;
        if( s_windowsPriority( _priority, &windowsPriority ) == true )
        {
            SetThreadPriority( m_thread, windowsPriority );
        }

        return true;
    }

    void Win32ThreadIdentity::main()
    {
        // Locked before the first check: a task handed over before the worker got here is already
        // in m_task and runs without a wait.
        m_mutex->lock();

        for( ;; )
        {
            // A pending task runs before m_exit is looked at, so a task handed over just before
            // join still runs.
            if( m_idle == false )
            {
                this->runTask_();

                m_idle = true;
                m_task = nullptr;
            }

            if( m_exit == true )
            {
                break;
            }

            // A signal sent between this unlock and the wait, or while a task ran, leaves the
            // auto-reset event set, so the wait returns at once and no handover is lost.
            m_mutex->unlock();

            WaitForSingleObject( m_event, INFINITE );

            m_mutex->lock();
        }

        m_mutex->unlock();
    }

    void Win32ThreadIdentity::runTask_()
    {
        // A task that throws is logged and dropped; the thread stays to take the next one.
        try
        {
            m_task->main();
        }
        catch( const tessel::exception & _exception )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Win32ThreadIdentity tessel::exception '%s' file %d:%s"
                , _exception.what()
                , static_cast<int>(_exception.line())
                , _exception.file()
                );
        }
        catch( const std::exception & _exception )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Win32ThreadIdentity std::exception '%s'"
                , _exception.what()
                );
        }
        catch( ... )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Win32ThreadIdentity unsupported exception");
        }
    }

    bool Win32ThreadIdentity::addTask( ThreadTaskInterface * _task )
    {
        // The worker holds the lock for the whole of a task: a busy thread refuses at once.
        if( m_mutex->try_lock() == false )
        {
            return false;
        }

        bool successful = false;

        // A thread told to exit, or one whose last task has not been picked up yet, refuses; the
        // caller learns only from the result.
        if( m_idle == true && m_exit == false )
        {
            m_task = _task;
            m_idle = false;

            successful = true;
        }

        m_mutex->unlock();

        SetEvent( m_event );

        return successful;
    }

    bool Win32ThreadIdentity::joinTask()
    {
        // Blocks while the worker runs a task, since it holds the lock throughout; afterwards
        // m_idle is true again and nothing is dropped. Only a task handed over but not yet picked
        // up is taken back, and only then is the result true.
        m_mutex->lock();

        bool dropped = false;

        if( m_idle == false )
        {
            m_task = nullptr;
            m_idle = true;

            dropped = true;
        }

        m_mutex->unlock();

        return dropped;
    }

    void Win32ThreadIdentity::join()
    {
        // A thread that never started, or one already joined, leaves nothing to wait for, so a
        // second join returns here.
        if( m_thread == INVALID_HANDLE_VALUE )
        {
            return;
        }

        m_mutex->lock();
        m_exit = true;
        m_mutex->unlock();

        SetEvent( m_event );

        // The event is closed only after the thread has ended, since the worker waits on it until
        // then.
        WaitForSingleObject( m_thread, INFINITE );

        CloseHandle( m_event );
        CloseHandle( m_thread );

        m_event = INVALID_HANDLE_VALUE;
        m_thread = INVALID_HANDLE_VALUE;
    }

    void Win32ThreadIdentity::_destroy()
    {
        // A thread left running would go on using this object after it is gone.
        this->join();
    }
}
