/*
 * Tests the thread service's task engine through ThreadServiceInterface. Each test makes probe
 * tasks, hands them to a named worker thread with addTask, then pumps update on the test thread
 * until they complete. The tests expect run and completion to happen on the calling thread and the
 * work step on the worker. Gates hold a work step open, so busy threads, cancels, joins and
 * destroys can be checked at a known moment. The fixture creates one uniquely named thread per
 * test, and TearDown destroys it and keeps pumping until nothing the test started is left half
 * done.
 */
#include "ThreadTestTools.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace Tavik;

    class ThreadEngineTest
        : public testing::Test
    {
    protected:
        // The logger is cleared here so the message checks in each test see only what that test
        // produced.
        void SetUp() override
        {
            m_service = TestServices::get().threadService();
            m_logger = &TestServices::get().logger();
            m_logger->clear();

            // A fresh name for every test matters because createThread refuses a name that is
            // already taken, as RefusedTasks checks.
            m_thread = uniqueName( "ThreadEngineTest" );
            ASSERT_TRUE( m_service->createThread( m_thread, 0 ) );
        }

        void TearDown() override
        {
            // The thread is destroyed before the pump, so no new task reaches it. The pump then
            // waits only for tasks that were run but have not completed.
            m_service->destroyThread( m_thread );

            // Whatever the test left behind completes or goes.
            pumpUntil( m_service, [this]() {
                // Probes that were never run are skipped, so a task that addTask refused does not
                // hold up TearDown.
                for( const ProbeTaskPtr & task : m_tasks )
                {
                    if( task->isRun() == true && task->isComplete() == false )
                    {
                        return false;
                    }
                }
                return true;
            } );
        }

        // Every probe made here is recorded for TearDown's check. The loops that make hundreds of
        // tasks call makeProbe directly and wait on each task themselves.
        ProbeTaskPtr probe()
        {
            ProbeTaskPtr task = makeProbe();
            m_tasks.push_back( task );
            return task;
        }

        // Returns false when pumpUntil gives up before the task completes, and the caller's ASSERT
        // or EXPECT turns that into a failure.
        bool completes( const ProbeTaskPtr & _task )
        {
            return pumpUntil( m_service, [&_task]() { return _task->isComplete(); } );
        }

    protected:
        ThreadServiceInterface * m_service = nullptr;
        TestLogger * m_logger = nullptr;
        tessel::const_string m_thread;
        std::vector<ProbeTaskPtr> m_tasks;
    };

    // The basic life of one task: run on the caller, main on the worker, and update and completion
    // back on the caller during update calls.
    TEST_F( ThreadEngineTest, TaskRunsItsThreeParts )
    {
        ProbeTaskPtr task = this->probe();

        ASSERT_TRUE( m_service->addTask( m_thread, task ) );

        // Run on the caller at once; the work waits for the next update.
        EXPECT_EQ( 1, task->runCalls );
        EXPECT_EQ( currentThreadId(), task->runThread );
        EXPECT_EQ( 0, task->mainCalls.load() );

        ASSERT_TRUE( this->completes( task ) );

        EXPECT_EQ( 1, task->mainCalls.load() );
        // The work step must run on some other thread than the test's, while the completion hook
        // is checked below to run on the test's own thread.
        EXPECT_NE( currentThreadId(), task->mainThread.load() );
        EXPECT_EQ( 1, task->completeCalls );
        EXPECT_EQ( 1, task->completeResult );
        EXPECT_EQ( currentThreadId(), task->completeThread );
        // Only a lower bound is checked: completion happens inside an update, and how many frames
        // pass before the worker finishes depends on timing.
        EXPECT_GE( task->updateCalls, 1 );
    }

    // The ways createThread and addTask say no, and what each leaves behind.
    TEST_F( ThreadEngineTest, RefusedTasks )
    {
        ThreadServiceInterface * service = m_service;

        EXPECT_FALSE( service->createThread( m_thread, 0 ) ) << "names are unique";

        ProbeTaskPtr nowhere = this->probe();
        // Refused before run: runCalls stays 0, so TearDown's check skips this probe.
        EXPECT_FALSE( service->addTask( makeName( "NoSuchThread" ), nowhere ) );
        EXPECT_EQ( 0, nowhere->runCalls );
        EXPECT_TRUE( m_logger->take().empty() ) << "an unknown thread is refused quietly";

        ProbeTaskPtr refusing = this->probe();
        // When the probe's run returns false, addTask fails and logs, which separates this case
        // from the silent unknown-thread case above.
        refusing->runResult = false;
        EXPECT_FALSE( service->addTask( m_thread, refusing ) );
        EXPECT_TRUE( m_logger->contains( "ThreadEngine::addTask invalid run" ) );

        ProbeTaskPtr twice = this->probe();
        ASSERT_TRUE( service->addTask( m_thread, twice ) );
        // The second add of a task that is already in flight is refused. The checks after it show
        // the first hand-over still finishes with exactly one main call.
        EXPECT_FALSE( service->addTask( m_thread, twice ) ) << "a task runs once";
        EXPECT_TRUE( this->completes( twice ) );
        EXPECT_EQ( 1, twice->mainCalls.load() );
    }

    // One thread takes one work step at a time, so a second task waits until the gated first one
    // ends.
    TEST_F( ThreadEngineTest, BusyThreadKeepsTheNextTaskWaiting )
    {
        Gate gate;
        ProbeTaskPtr busy = this->probe();
        busy->gate = gate.share();

        ProbeTaskPtr next = this->probe();

        ASSERT_TRUE( m_service->addTask( m_thread, busy ) );
        // The test waits until busy is inside its work step, so the thread is surely occupied
        // before next arrives.
        ASSERT_TRUE( pumpUntil( m_service, [&busy]() { return busy->started.load(); } ) );

        ASSERT_TRUE( m_service->addTask( m_thread, next ) );

        // Twenty frames with busy still gated. next must not start, and its update hook must be
        // called exactly once per frame, 20 in all.
        for( int frame = 0; frame != 20; ++frame )
        {
            m_service->update();
        }

        EXPECT_FALSE( next->started.load() );
        EXPECT_EQ( 20, next->updateCalls ) << "a waiting task is updated every frame";

        gate.open();

        ASSERT_TRUE( this->completes( busy ) );
        ASSERT_TRUE( this->completes( next ) );
        EXPECT_EQ( 1, next->mainCalls.load() );
    }

    // Two threads each finish a task between the same pair of updates. A single update must
    // complete both, and both engine records must then be gone.
    TEST_F( ThreadEngineTest, TasksFinishedTogetherCompleteInOneUpdate )
    {
        tessel::const_string other = uniqueName( "ThreadEngineTestOther" );
        ASSERT_TRUE( m_service->createThread( other, 0 ) );

        Gate firstGate;
        Gate secondGate;

        ProbeTaskPtr first = this->probe();
        first->gate = firstGate.share();
        ProbeTaskPtr second = this->probe();
        second->gate = secondGate.share();

        ASSERT_TRUE( m_service->addTask( m_thread, first ) );
        ASSERT_TRUE( m_service->addTask( other, second ) );

        // An update hands both over; both then finish before the next. A thread refuses a task
        // while it holds its own lock, as one just made may for a moment: updates go on until
        // both have been taken.
        m_service->update();
        // Counts every update made so far, starting with the one just above, so the hook-call
        // totals at the end can be checked exactly.
        int updates = 1;
        // The loop updates only while a task has not yet been taken, and ends once both are parked
        // at their gates. The gates keep either work step from ending before both are open.
        ASSERT_TRUE( waitUntil( [&]() {
            if( firstGate.waited() && secondGate.waited() )
            {
                return true;
            }

            if( first->started.load() == false || second->started.load() == false )
            {
                m_service->update();
                ++updates;
            }

            return false;
        } ) );

        firstGate.open();
        secondGate.open();

        // Joining a running task waits for its work step.
        EXPECT_FALSE( m_service->joinTask( first ) );
        EXPECT_FALSE( m_service->joinTask( second ) );

        // Both work steps have ended by now, so this one update must complete both.
        m_service->update();

        EXPECT_EQ( 1, first->completeCalls );
        EXPECT_EQ( 1, second->completeCalls );

        // Both records went: later updates call no hook of theirs.
        m_service->update();
        // Worked count: if both tasks were taken at the first update, updates is 1. The completing
        // update adds one hook call, for 2. The update just above adds none because both records
        // are gone.
        EXPECT_EQ( updates + 1, first->updateCalls );
        EXPECT_EQ( updates + 1, second->updateCalls );

        m_service->destroyThread( other );
    }

    // A cancel that lands after addTask but before any update has handed the task over.
    TEST_F( ThreadEngineTest, CancelBeforeTheWorkStep )
    {
        ProbeTaskPtr task = this->probe();

        ASSERT_TRUE( m_service->addTask( m_thread, task ) );
        // cancel must succeed here, since addTask has only run the task and no work step has
        // begun.
        EXPECT_TRUE( task->cancel() );

        // Still handed to the thread, whose main only marks it finished unsuccessful.
        ASSERT_TRUE( this->completes( task ) );
        EXPECT_EQ( 0, task->mainCalls.load() );
        EXPECT_EQ( 0, task->completeResult );
        // The cancel hook fires exactly once, even though the task still passes through the
        // thread.
        EXPECT_EQ( 1, task->cancelCalls.load() );
    }

    // A cancel that lands while main is already blocked at its gate.
    TEST_F( ThreadEngineTest, CancelDuringTheWorkStep )
    {
        Gate gate;
        ProbeTaskPtr task = this->probe();
        task->gate = gate.share();

        ASSERT_TRUE( m_service->addTask( m_thread, task ) );
        ASSERT_TRUE( pumpUntil( m_service, [&task]() { return task->started.load(); } ) );

        EXPECT_TRUE( task->cancel() );
        gate.open();

        // A work step that has begun decides the result itself.
        ASSERT_TRUE( this->completes( task ) );
        // The work step observed the cancel after the gate opened, yet its own result stands:
        // completeResult is 1.
        EXPECT_TRUE( task->sawCancel.load() );
        EXPECT_EQ( 1, task->completeResult );
        EXPECT_EQ( 1, task->cancelCalls.load() );
    }

    // joinTask on a task that is inside its work step blocks until main returns. The record is
    // then left for the next update to complete.
    TEST_F( ThreadEngineTest, JoinTaskWaitsForTheRunningWorkStep )
    {
        Gate gate;
        ProbeTaskPtr task = this->probe();
        task->gate = gate.share();
        task->mainResult = true;

        ASSERT_TRUE( m_service->addTask( m_thread, task ) );
        // Waiting for the gate rather than for started makes sure main is blocked inside the gate
        // when joinTask is called.
        ASSERT_TRUE( pumpUntil( m_service, [&gate]() { return gate.waited(); } ) );

        // joinTask blocks the test thread, so the gate has to be opened from another thread after
        // a short delay, or the test would hang.
        std::thread opener( [&gate]() {
            std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
            gate.open();
        } );

        // false means the task was not dropped. sawCancel being set already proves that joinTask
        // cancelled the task and waited for the work step to return.
        EXPECT_FALSE( m_service->joinTask( task ) );
        EXPECT_TRUE( task->sawCancel.load() ) << "joinTask returned before the work step did";

        opener.join();

        // The record stays and completes at the next update with the work step's result.
        m_service->update();
        EXPECT_EQ( 1, task->completeCalls );
        EXPECT_EQ( 1, task->completeResult );
    }

    // joinTask on a task that was handed over but may not yet be taken. The outcome depends on
    // timing, so each branch is checked against the task's result.
    TEST_F( ThreadEngineTest, JoinTaskDroppingAnUnstartedTaskStillCompletesIt )
    {
        int dropped = 0;

        // Whether the worker wakes before joinTask is up to the scheduler: try until a few
        // tasks were dropped.
        for( int round = 0; round != 3000 && dropped != 5; ++round )
        {
            // makeProbe is used here, not probe, because each round waits on its own task before
            // the next round starts.
            ProbeTaskPtr task = makeProbe();
            ASSERT_TRUE( m_service->addTask( m_thread, task ) );

            // Hands the task over; the worker may not have woken yet, or may even have
            // finished it within this update, which then completed it.
            m_service->update();

            // The worker was quick enough that the task completed inside this update, so there is
            // nothing left to join this round.
            if( task->isComplete() == true )
            {
                continue;
            }

            // true is expected only when the task was dropped before any work step began.
            bool result = m_service->joinTask( task );

            ASSERT_TRUE( this->completes( task ) );
            EXPECT_EQ( 1, task->completeCalls );

            // Dropped, or taken by the worker after the cancel, or already working: only a work
            // step that began decides the result.
            if( result == true )
            {
                ++dropped;
                EXPECT_EQ( 0, task->mainCalls.load() );
            }

            // completeResult must equal mainCalls in every branch: 1 when a work step ran and 0
            // when the task was dropped or cancelled before one began.
            EXPECT_EQ( task->mainCalls.load(), task->completeResult );
        }

        // At least one of up to 3000 rounds must hit the drop path, or that branch went untested.
        EXPECT_GT( dropped, 0 );
    }

    // A task the engine never received is still cancelled by joinTask, and joinTask returns true.
    TEST_F( ThreadEngineTest, JoinTaskOfAnUnknownTaskCancelsIt )
    {
        ProbeTaskPtr task = this->probe();

        EXPECT_TRUE( m_service->joinTask( task ) );
        EXPECT_TRUE( task->isCancel() );
        EXPECT_EQ( 1, task->cancelCalls.load() );
    }

    TEST_F( ThreadEngineTest, ThrowingTaskCompletesAndTheThreadGoesOn )
    {
        ProbeTaskPtr throwing = this->probe();
        // The probe's main throws; the log text checked below shows the exception message.
        throwing->throwing = true;

        ASSERT_TRUE( m_service->addTask( m_thread, throwing ) );
        ASSERT_TRUE( this->completes( throwing ) );

        // An exception in the work step finishes the task unsuccessfully instead of leaving it
        // hanging.
        EXPECT_EQ( 0, throwing->completeResult );
        // The worker logs once the task has let go of the exception.
        EXPECT_TRUE( waitUntil( [this]() { return m_logger->contains( "Win32ThreadIdentity std::exception 'boom'" ); } ) );

        ProbeTaskPtr next = this->probe();
        ASSERT_TRUE( m_service->addTask( m_thread, next ) );
        ASSERT_TRUE( this->completes( next ) );
        EXPECT_EQ( 1, next->completeResult );
        // The same mainThread for both tasks shows the worker that caught the exception stayed up
        // and ran the next task.
        EXPECT_EQ( throwing->mainThread.load(), next->mainThread.load() );
    }

    // destroyThread on a thread that has one task running and one waiting.
    TEST_F( ThreadEngineTest, DestroyingABusyThread )
    {
        Gate gate;
        ProbeTaskPtr busy = this->probe();
        busy->gate = gate.share();

        ProbeTaskPtr waiting = this->probe();

        ASSERT_TRUE( m_service->addTask( m_thread, busy ) );
        ASSERT_TRUE( pumpUntil( m_service, [&gate]() { return gate.waited(); } ) );
        // This task is added while busy holds the thread, so it is still waiting when the thread
        // is destroyed.
        ASSERT_TRUE( m_service->addTask( m_thread, waiting ) );

        // destroyThread blocks until the running work step returns, so the gate is opened from
        // another thread.
        std::thread opener( [&gate]() {
            std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
            gate.open();
        } );

        // Waits for the running work step, then stops the thread.
        EXPECT_TRUE( m_service->destroyThread( m_thread ) );
        // busy's main has run by the time destroyThread returns, so the call waited for it.
        EXPECT_EQ( 1, busy->mainCalls.load() );

        opener.join();

        // The running task completes as usual; the one that waited completes unsuccessfully.
        m_service->update();
        EXPECT_EQ( 1, busy->completeResult );
        EXPECT_EQ( 1, waiting->completeCalls );
        EXPECT_EQ( 0, waiting->completeResult );
        EXPECT_EQ( 0, waiting->mainCalls.load() );

        // The name stays taken, and a later task is refused with a message.
        EXPECT_FALSE( m_service->createThread( m_thread, 0 ) );

        ProbeTaskPtr late = this->probe();
        EXPECT_FALSE( m_service->addTask( m_thread, late ) );
        EXPECT_EQ( 0, late->runCalls );
        // The refusal for a destroyed thread is logged, and the message starts with the thread's
        // name in quotes.
        EXPECT_TRUE( m_logger->contains( "ThreadEngine::addTask thread '" ) );

        // Destroying a name that was never created returns false.
        EXPECT_FALSE( m_service->destroyThread( makeName( "NoSuchThread" ) ) );
    }

    // 300 hand-overs to one thread, one at a time, with the work step's result alternating: even
    // rounds expect 1, odd rounds 0.
    TEST_F( ThreadEngineTest, ManyHandOversInARow )
    {
        for( int round = 0; round != 300; ++round )
        {
            ProbeTaskPtr task = makeProbe();
            task->mainResult = (round % 2) == 0;

            ASSERT_TRUE( m_service->addTask( m_thread, task ) );
            ASSERT_TRUE( this->completes( task ) );
            ASSERT_EQ( (round % 2) == 0 ? 1 : 0, task->completeResult );
        }
    }

    // The service passes mutex creation, thread ids and sleep through to the thread system.
    TEST_F( ThreadEngineTest, ForwardsToTheThreadSystem )
    {
        ThreadMutexInterfacePtr mutex = m_service->createMutex();
        ASSERT_NE( nullptr, mutex.get() );
        // try_lock on a mutex just made must succeed, and the unlock leaves it free again.
        EXPECT_TRUE( mutex->try_lock() );
        mutex->unlock();

        EXPECT_EQ( currentThreadId(), m_service->getCurrentThreadId() );

        auto start = std::chrono::steady_clock::now();
        m_service->sleep( 10 );
        // Only a lower bound is checked, since sleep may overrun but must not return early.
        EXPECT_GE( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 10 ) );
    }
}
