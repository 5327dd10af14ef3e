/*
 * Carries a task through its life with five atomic flags. run hands it over through _onRun. main
 * calls _onMain once on the worker and publishes the result. update on the main thread calls
 * _onUpdate each time and _onComplete once after main has finished. A cancel before the finish
 * makes a later main finish unsuccessfully without its work step. Each method checks its flags
 * first, so a repeated or out-of-order call does nothing.
 */
#include "Kernel/Thread/ThreadTask.h"

namespace Tavik
{
    ThreadTask::ThreadTask()
        : m_run( false )
        , m_complete( false )
        , m_finish( false )
        , m_successful( false )
        , m_cancel( false )
    {
    }

    ThreadTask::~ThreadTask()
    {
    }

    bool ThreadTask::isRun() const
    {
        return m_run.load();
    }

    bool ThreadTask::isComplete() const
    {
        return m_complete.load();
    }

    bool ThreadTask::isSuccessful() const
    {
        return m_successful.load();
    }

    bool ThreadTask::isCancel() const
    {
        return m_cancel.load();
    }

    void ThreadTask::main()
    {
        // Runs only after a successful run, and only once: a second call after the finish returns
        // at once.
        if( m_run.load() == false || m_finish.load( std::memory_order_acquire ) == true || m_complete.load() == true )
        {
            return;
        }

        // Cancelled after run but before the worker reached it: it finishes as failed without
        // _onMain, so update still reaches _onComplete with false.
        if( m_cancel.load() == true )
        {
            this->finish_( false );

            return;
        }

        bool successful;

        try
        {
            successful = this->_onMain();
        }
        catch( ... )
        {
            // The task still completes, unsuccessfully; the worker logs what escaped.
            this->finish_( false );

            throw;
        }

        this->finish_( successful );
    }

    void ThreadTask::finish_( bool _successful )
    {
        // Relaxed is enough here: the release store of finish that follows, paired with acquire
        // loads of finish, makes this value visible to whoever sees finish true.
        m_successful.store( _successful, std::memory_order_relaxed );
        m_finish.store( true, std::memory_order_release );
    }

    bool ThreadTask::run()
    {
        // A task is handed over at most once, and never after cancel or finish.
        if( m_run.load() == true || m_cancel.load() == true || m_finish.load( std::memory_order_acquire ) == true || m_complete.load() == true )
        {
            return false;
        }

        bool successful = this->_onRun();

        // If _onRun refuses, run stays false, so main does nothing and update returns true at
        // once.
        m_run.store( successful );

        return successful;
    }

    bool ThreadTask::cancel()
    {
        // A finished or completed task cannot be cancelled, and _onCancel is not called.
        if( m_finish.load( std::memory_order_acquire ) == true || m_complete.load() == true )
        {
            return false;
        }

        // Two threads cancelling at once: only one of them runs _onCancel.
        if( m_cancel.exchange( true ) == true )
        {
            return false;
        }

        this->_onCancel();

        return true;
    }

    bool ThreadTask::update()
    {
        // True means the holder may let the task go: it was never run or has already completed.
        if( m_run.load() == false || m_complete.load() == true )
        {
            return true;
        }

        // Read before the hook: a packet whose tasks finish while its hook updates them must not
        // complete, and let them go, before they had their own completion.
        bool finish = m_finish.load( std::memory_order_acquire );

        this->_onUpdate();

        if( finish == false )
        {
            return false;
        }

        // Set before _onComplete, so isComplete already reads true during the hook.
        m_complete.store( true );

        this->_onComplete( m_successful.load( std::memory_order_relaxed ) );

        return true;
    }

    bool ThreadTask::_onMain()
    {
        return true;
    }

    bool ThreadTask::_onRun()
    {
        return true;
    }

    void ThreadTask::_onCancel()
    {
    }

    void ThreadTask::_onUpdate()
    {
    }

    void ThreadTask::_onComplete( bool _successful )
    {
        (void)_successful;
    }
}
