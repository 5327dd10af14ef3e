/*
 * Support code for the thread tests. It provides a gate that holds threads until opened, and a
 * task that records which of its callbacks ran, how often and on which thread. It also provides
 * name makers and two polling loops limited to ten seconds. pumpUntil calls the thread service's
 * update between checks so its queued work can advance, while waitUntil only sleeps.
 */
#include "ThreadTestTools.h"

#include "Support/Foundation/ConstStringTestHolder.h"

#include "Host/Threading/ProcessThreadsApi.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace Tavik
{
    Gate::~Gate()
    {
        std::unique_lock<std::mutex> lock( m_mutex );
        m_open = true;
        m_signal.notify_all();
        // Opens the gate, then waits until no thread is still inside pass, so the mutex and
        // condition variable are not destroyed while a thread still uses them.
        m_signal.wait( lock, [this]() { return m_passing == 0; } );
    }

    void Gate::open()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_open = true;
        m_signal.notify_all();
    }

    void Gate::pass()
    {
        std::unique_lock<std::mutex> lock( m_mutex );
        // Records that some thread arrived, and stays set after the gate opens.
        m_waited = true;
        ++m_passing;
        m_signal.wait( lock, [this]() { return m_open; } );
        --m_passing;

        if( m_passing == 0 )
        {
            // The gate's end may be waiting for the last one out.
            m_signal.notify_all();
        }
    }

    bool Gate::waited() const
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        return m_waited;
    }

    bool ProbeTask::_onRun()
    {
        ++runCalls;
        runThread = currentThreadId();

        return runResult;
    }

    bool ProbeTask::_onMain()
    {
        mainThread = currentThreadId();
        started = true;
        ++mainCalls;

        if( gate != nullptr )
        {
            gate->pass();
        }

        // Read after the gate, so a cancel issued while the task is held there is seen.
        sawCancel = this->isCancel();

        if( throwing == true )
        {
            throw std::runtime_error( "boom" );
        }

        return mainResult;
    }

    void ProbeTask::_onCancel()
    {
        ++cancelCalls;
    }

    void ProbeTask::_onUpdate()
    {
        ++updateCalls;

        if( updateHook != nullptr )
        {
            updateHook();
        }
    }

    void ProbeTask::_onComplete( bool _successful )
    {
        ++completeCalls;
        completeResult = _successful == true ? 1 : 0;
        completeThread = currentThreadId();

        // With a shared journal, tasks append their labels in completion order.
        if( journal != nullptr )
        {
            journal->push_back( label );
        }
    }

    std::uint32_t currentThreadId()
    {
        return GetCurrentThreadId();
    }

    tessel::const_string makeName( const char * _text )
    {
        return ConstStringTestHolder::make( _text );
    }

    tessel::const_string uniqueName( const char * _prefix )
    {
        // The counter only grows, so for a given prefix each call in the program gets a distinct
        // name.
        static int counter = 0;

        std::string text = std::string( _prefix ) + std::to_string( ++counter );

        return ConstStringTestHolder::make( text.c_str() );
    }

    bool pumpUntil( ThreadServiceInterface * _service, const std::function<bool()> & _done )
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );

        while( _done() == false )
        {
            if( std::chrono::steady_clock::now() > deadline )
            {
                return false;
            }

            // update runs on the calling thread between checks, and the 200 microsecond sleep
            // keeps the loop from spinning.
            _service->update();

            std::this_thread::sleep_for( std::chrono::microseconds( 200 ) );
        }

        return true;
    }

    bool waitUntil( const std::function<bool()> & _done )
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );

        while( _done() == false )
        {
            if( std::chrono::steady_clock::now() > deadline )
            {
                return false;
            }

            std::this_thread::sleep_for( std::chrono::microseconds( 200 ) );
        }

        return true;
    }
}
