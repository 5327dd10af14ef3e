/*
 * Implements the thread test tools. A Gate shares one heap State with every GatePass it hands out,
 * so a work step can block on that state's condition until the test opens it. ProbeTask's hooks
 * count their calls, note the thread they ran on and return the results set before the run.
 * pumpUntil and waitUntil poll a condition every 200 microseconds for up to ten seconds, and
 * pumpUntil also updates the thread service each round.
 */
#include "ThreadTestTools.h"

#include "Support/Foundation/ConstStringTestHolder.h"

#include "Host/Threading/ProcessThreadsApi.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace Tavik
{
    Gate::Gate()
        : m_state( std::make_shared<State>() )
    {
    }

    Gate::~Gate()
    {
        this->open();
    }

    void Gate::open()
    {
        // The flag is set under the mutex before notify_all, so a waiter checking it cannot miss
        // the opening; opening a second time does no harm.
        std::lock_guard<std::mutex> lock( m_state->mutex );
        m_state->open = true;
        m_state->signal.notify_all();
    }

    bool Gate::waited() const
    {
        std::lock_guard<std::mutex> lock( m_state->mutex );
        return m_state->waited;
    }

    GatePass Gate::share() const
    {
        GatePass pass;
        pass.m_state = m_state;

        return pass;
    }

    void GatePass::pass() const
    {
        if( m_state == nullptr )
        {
            return;
        }

        std::unique_lock<std::mutex> lock( m_state->mutex );
        // waited is set under the same lock before blocking; the predicate form of wait copes with
        // spurious wakeups and returns at once if the gate is already open.
        m_state->waited = true;
        m_state->signal.wait( lock, [this]() { return m_state->open; } );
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

        gate.pass();

        // Read after the gate, so a test can cancel while the step is held there and then see
        // whether the step noticed.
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
        // Stored as 1 or 0, so the initial -1 still marks a task that never completed.
        completeResult = _successful == true ? 1 : 0;
        completeThread = currentThreadId();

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
        // One counter serves every prefix: uniqueName( "t" ) followed by uniqueName( "u" ) gives
        // "t1" and then "u2".
        static int counter = 0;

        std::string text = std::string( _prefix ) + std::to_string( ++counter );

        return ConstStringTestHolder::make( text.c_str() );
    }

    bool pumpUntil( ThreadServiceInterface * _service, const std::function<bool()> & _done )
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );

        // _done is checked before any update, so a condition that already holds returns true at
        // once without updating the service.
        while( _done() == false )
        {
            if( std::chrono::steady_clock::now() > deadline )
            {
                return false;
            }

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
