#pragma once

#include "Kernel/Thread/ThreadTask.h"

#include "Interface/Thread/ThreadServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/tessel/const_string.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tavik
{
    // A gate that a test opens for a work step that waits at it. The test owns the gate; a
    // step holds a pass to it, which keeps what it waits on alive however late it comes. A
    // gate that ends opens itself, so that a test that ends early (a failed assertion) fails
    // instead of leaving a worker waiting at a gate nobody will open.
    class GatePass;

    class Gate
    {
    public:
        Gate();
        ~Gate();

        Gate( const Gate & ) = delete;
        Gate & operator=( const Gate & ) = delete;

    public:
        void open();

        // True once some thread waits at the gate.
        bool waited() const;

        // A pass for a work step to wait at this gate with.
        GatePass share() const;

    private:
        friend class GatePass;

        struct State
        {
            mutable std::mutex mutex;
            std::condition_variable signal;
            bool open = false;
            bool waited = false;
        };

        std::shared_ptr<State> m_state;
    };

    // What a work step holds of a gate: waits until it opens. An empty pass waits for nothing.
    class GatePass
    {
    public:
        GatePass() = default;

    public:
        void pass() const;

    private:
        friend class Gate;

        std::shared_ptr<Gate::State> m_state;
    };

    // A task that records which hooks ran, on which thread, with what.
    class ProbeTask
        : public ThreadTask
    {
    public:
        // Set up before the task is handed over.
        bool runResult = true;
        bool mainResult = true;
        bool throwing = false;
        GatePass gate;

        // Called from _onUpdate, after it counted.
        std::function<void()> updateHook;

        // Main-thread hooks append the label here, in the order they run.
        std::vector<std::string> * journal = nullptr;
        std::string label;

    public:
        // Written by the work step.
        std::atomic<int> mainCalls{0};
        std::atomic<bool> started{false};
        std::atomic<bool> sawCancel{false};
        std::atomic<std::uint32_t> mainThread{0};

        // Written by the hooks of the main thread (or the test's).
        std::atomic<int> cancelCalls{0};
        int runCalls = 0;
        int updateCalls = 0;
        int completeCalls = 0;
        int completeResult = -1;
        std::uint32_t runThread = 0;
        std::uint32_t completeThread = 0;

    protected:
        bool _onRun() override;
        bool _onMain() override;
        void _onCancel() override;
        void _onUpdate() override;
        void _onComplete( bool _successful ) override;
    };

    typedef tessel::intrusive_ptr<ProbeTask> ProbeTaskPtr;

    template<class T>
    tessel::intrusive_ptr<T> makeUnique()
    {
        return tessel::intrusive_ptr<T>( new FactorableUnique<T>() );
    }

    inline ProbeTaskPtr makeProbe()
    {
        return makeUnique<ProbeTask>();
    }

    std::uint32_t currentThreadId();

    // A const string of the text.
    tessel::const_string makeName( const char * _text );

    // A thread name no test of the program used before: names of destroyed threads stay taken.
    tessel::const_string uniqueName( const char * _prefix );

    // Updates the service until _done holds; false after ten seconds.
    bool pumpUntil( ThreadServiceInterface * _service, const std::function<bool()> & _done );

    // Waits, without updating anything, until _done holds; false after ten seconds.
    bool waitUntil( const std::function<bool()> & _done );
}
