/*
 * Exercises the platform thread service on the host. It covers worker identities that take one
 * task at a time, the joinTask rule of dropping an unstarted task or waiting for a started one,
 * join and release, logging of exceptions thrown in a task, mapping of priority to nice value, the
 * recursive mutex and its reuse from a pool, and sleep and thread ids. ProbeTask records on which
 * thread main ran, the nice value it saw and how often it ran. Gate lets a test hold main until it
 * chooses, and s_waitFor, s_handOver and s_runToEnd poll and retry around the identity's
 * non-blocking addTask.
 */
#include "Support/TestServices.h"

#include "Interface/Thread/ThreadSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/tessel/exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace
{
    using namespace Tavik;

    ThreadSystemInterface * s_threadSystem()
    {
        // The service is looked up again on each call, and worker threads call this from inside
        // ProbeTask::main as well.
        return Helper::getService<ThreadSystemInterface>( TestServices::get().provider() );
    }

    // A gate that a test opens for a task that waits in main.
    class Gate
    {
    public:
        // The flag is set under the lock before notifying, so a passer that checks the flag and
        // then waits cannot miss the opening.
        void open()
        {
            std::lock_guard<std::mutex> lock( m_mutex );
            m_open = true;
            m_signal.notify_all();
        }

        void pass()
        {
            std::unique_lock<std::mutex> lock( m_mutex );
            // The predicate form handles both spurious wakeups and a gate that was opened before
            // pass was called.
            m_signal.wait( lock, [this]() { return m_open; } );
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_signal;
        bool m_open = false;
    };

    // Only what an identity calls: main. Lives on the test's stack; nothing counts it.
    class ProbeTask
        : public ThreadTaskInterface
    {
    public:
        bool isRun() const override { return true; }
        bool isComplete() const override { return false; }
        bool isSuccessful() const override { return false; }
        bool isCancel() const override { return false; }
        bool run() override { return true; }
        bool cancel() override { return false; }
        bool update() override { return false; }

        void main() override
        {
            started = true;

            // Plain data: the identity's lock orders it for joinTask's caller.
            threadId = s_threadSystem()->getCurrentThreadId();
            // Read on the worker itself, so the value shows the nice level that thread runs at
            // under the priority given to createThread.
            niceValue = getpriority( PRIO_PROCESS, 0 );
            ++runs;

            if( gate != nullptr )
            {
                // Holding main here keeps the identity busy until the test opens the gate.
                gate->pass();
            }

            if( thrower != nullptr )
            {
                thrower();
            }

            finished = true;
        }

    public:
        Gate * gate = nullptr;
        std::function<void()> thrower;

        // These are atomic because the test thread polls them while main may still be running,
        // unlike the plain fields below.
        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};

        std::uint32_t threadId = 0;
        int niceValue = 0;
        int runs = 0;
    };

    bool s_waitFor( const std::atomic<bool> & _flag )
    {
        // The wait is capped at ten seconds, so a task that never runs fails the test instead of
        // hanging it; polling every 100 microseconds keeps the wait short.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
        while( _flag.load() == false )
        {
            if( std::chrono::steady_clock::now() > deadline )
            {
                return false;
            }

            std::this_thread::sleep_for( std::chrono::microseconds( 100 ) );
        }

        return true;
    }

    // Offers the task until the thread takes it, as the thread service does frame by frame.
    void s_handOver( const ThreadIdentityPtr & _identity, ThreadTaskInterface * _task )
    {
        // addTask returns false while the worker still holds a task, so the loop yields until a
        // slot opens.
        while( _identity->addTask( _task ) == false )
        {
            std::this_thread::yield();
        }
    }

    // Hands the task over until it has run: joinTask waits for a started task and drops one
    // that had not started, which is then offered again.
    void s_runToEnd( const ThreadIdentityPtr & _identity, ThreadTaskInterface * _task )
    {
        do
        {
            s_handOver( _identity, _task );
        }
        while( _identity->joinTask() == true );
    }

    TEST( Win32ThreadSystemTest, IdleThreadRunsTheTaskOnItsOwnThread )
    {
        // Priority 0 takes the zero-offset row of the priority test below.
        ThreadIdentityPtr identity = s_threadSystem()->createThread( 0 );
        ASSERT_NE( nullptr, identity.get() );

        ProbeTask task;
        EXPECT_TRUE( identity->addTask( &task ) );
        // Waiting on finished, not started, makes sure runs and threadId are complete before they
        // are read.
        ASSERT_TRUE( s_waitFor( task.finished ) );

        // The task already ran, so joinTask has nothing to drop and reports false.
        EXPECT_FALSE( identity->joinTask() );
        EXPECT_EQ( 1, task.runs );
        EXPECT_NE( s_threadSystem()->getCurrentThreadId(), task.threadId );

        identity->join();
    }

    TEST( Win32ThreadSystemTest, BusyThreadRefusesAtOnceAndJoinTaskWaitsForMain )
    {
        ThreadIdentityPtr identity = s_threadSystem()->createThread( 0 );

        Gate gate;
        ProbeTask busy;
        busy.gate = &gate;

        ASSERT_TRUE( identity->addTask( &busy ) );
        // Waiting for started makes sure the worker holds busy, so the refusal below comes from a
        // busy thread and not from a handover still under way.
        ASSERT_TRUE( s_waitFor( busy.started ) );

        ProbeTask other;
        EXPECT_FALSE( identity->addTask( &other ) );

        std::thread opener( [&gate]() {
            // The delay lets joinTask below start waiting first, so the check after it shows that
            // joinTask blocked until main returned.
            std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
            gate.open();
        } );

        // The task had started, so joinTask waits for it rather than dropping it, and returns
        // false.
        EXPECT_FALSE( identity->joinTask() );
        EXPECT_TRUE( busy.finished.load() ) << "joinTask returned before main did";

        opener.join();

        // Free again: the refused task is taken at the next offer.
        s_runToEnd( identity, &other );
        identity->join();

        EXPECT_EQ( 1, other.runs );
    }

    TEST( Win32ThreadSystemTest, JoinTaskEitherDropsATaskUnrunOrWaitsForItsEnd )
    {
        ThreadIdentityPtr identity = s_threadSystem()->createThread( 0 );

        // Repeated 200 times so that both orders of worker wake-up and joinTask are likely to
        // occur.
        for( std::uint32_t round = 0; round != 200; ++round )
        {
            ProbeTask task;
            s_handOver( identity, &task );

            // The worker may or may not have woken: either the task was dropped unrun, or it
            // ran to the end before joinTask returned.
            if( identity->joinTask() == true )
            {
                // Dropped: joinTask returned true, so main must never have run.
                EXPECT_EQ( 0, task.runs );
            }
            else
            {
                EXPECT_EQ( 1, task.runs );
            }
        }

        // Which of the two happens depends on the scheduler, so no count of either is asserted.
        identity->join();
    }

    TEST( Win32ThreadSystemTest, HandOverManyTasksInTurn )
    {
        ThreadIdentityPtr identity = s_threadSystem()->createThread( 0 );

        std::uint32_t threadId = 0;

        // Each round uses s_runToEnd, so a dropped handover is retried and every task runs exactly
        // once.
        for( int round = 0; round != 500; ++round )
        {
            ProbeTask task;
            s_runToEnd( identity, &task );

            ASSERT_EQ( 1, task.runs );

            if( round == 0 )
            {
                threadId = task.threadId;
            }

            // Every task across all 500 rounds must report the first round's id, so one worker
            // thread serves the identity for its whole life.
            ASSERT_EQ( threadId, task.threadId );
        }

        identity->join();
    }

    TEST( Win32ThreadSystemTest, JoinStopsTheThreadAndRefusesLaterTasks )
    {
        ThreadIdentityPtr identity = s_threadSystem()->createThread( 0 );

        // Joined before any task was offered: the worker is stopped while idle.
        identity->join();

        ProbeTask task;
        EXPECT_FALSE( identity->addTask( &task ) );
        // No task was ever accepted, so there is nothing to drop and false comes back.
        EXPECT_FALSE( identity->joinTask() );
        EXPECT_EQ( 0, task.runs );

        // Joining again finds the handles closed and does nothing.
        identity->join();
    }

    TEST( Win32ThreadSystemTest, ThrowingTaskIsLoggedAndTheThreadGoesOn )
    {
        struct Case
        {
            std::function<void()> thrower;
            const char * line;
        };

        // Each row pairs a thrown value with the log text expected: a tessel::exception, a
        // std::exception, and any other thrown type.
        const Case cases[] = {
            {[]() { throw tessel::exception( "pool broken", "pool.cpp", 42 ); }, "Win32ThreadIdentity tessel::exception 'pool broken' file 42:pool.cpp"},
            {[]() { throw std::runtime_error( "boom" ); }, "Win32ThreadIdentity std::exception 'boom'"},
            {[]() { throw 7; }, "Win32ThreadIdentity unsupported exception"},
        };

        TestLogger & logger = TestServices::get().logger();

        ThreadIdentityPtr identity = s_threadSystem()->createThread( 0 );

        for( const Case & c : cases )
        {
            // Cleared per case, so the single-line check below counts only this case's output.
            logger.clear();

            ProbeTask throwing;
            throwing.thrower = c.thrower;
            s_runToEnd( identity, &throwing );

            // A throw still counts as one run, because runs is incremented before the thrower is
            // called.
            EXPECT_EQ( 1, throwing.runs );

            std::vector<std::string> lines = logger.take();
            ASSERT_EQ( 1u, lines.size() ) << c.line;
            EXPECT_NE( std::string::npos, lines[0].find( c.line ) ) << lines[0];

            ProbeTask next;
            s_handOver( identity, &next );
            // A further task reaching its end shows that the worker survived the throw.
            ASSERT_TRUE( s_waitFor( next.finished ) );
        }

        identity->join();
    }

    TEST( Win32ThreadSystemTest, PriorityMapsToTheThreadsNiceValue )
    {
        const int processNice = getpriority( PRIO_PROCESS, 0 );

        struct Case
        {
            std::int32_t priority;
            int offset;
        } cases[] = {
            {-2, 10},
            {-1, 5},
            {0, 0},
            {7, 0},
            {-3, 0},
        };

        for( const Case & c : cases )
        {
            ThreadIdentityPtr identity = s_threadSystem()->createThread( c.priority );

            ProbeTask task;
            s_runToEnd( identity, &task );
            identity->join();

            // The expected value is the process nice plus the row's offset, capped at 19; for
            // example, process nice 0 with priority -2 expects 10, and process nice 15 with the
            // same row expects 19. Priorities 7 and -3, outside the mapped range, expect no
            // change.
            int expected = processNice + c.offset > 19 ? 19 : processNice + c.offset;
            EXPECT_EQ( expected, task.niceValue ) << c.priority;
        }

        // Time critical asks for more than the process may have; it runs, at most as high.
        ThreadIdentityPtr identity = s_threadSystem()->createThread( 3 );
        ProbeTask task;
        s_runToEnd( identity, &task );
        identity->join();
        // Only an upper bound is checked, because raising a thread above the process's level may
        // be refused without privileges.
        EXPECT_LE( task.niceValue, processNice );
    }

    TEST( Win32ThreadSystemTest, MutexIsRecursiveAndExcludesOtherThreads )
    {
        ThreadMutexInterfacePtr mutex = s_threadSystem()->createMutex();
        ASSERT_NE( nullptr, mutex.get() );

        mutex->lock();
        // A second lock taken from the same thread succeeds, which shows the mutex is recursive.
        EXPECT_TRUE( mutex->try_lock() );

        // Starts at true, so the false checked below can only come from the other thread's
        // try_lock.
        bool otherTook = true;
        std::thread other( [&mutex, &otherTook]() {
            otherTook = mutex->try_lock();
        } );
        other.join();
        EXPECT_FALSE( otherTook );

        mutex->unlock();
        // Two unlocks balance the lock and the try_lock; after that the mutex is free for other
        // threads.
        mutex->unlock();

        std::thread again( [&mutex, &otherTook]() {
            otherTook = mutex->try_lock();
            // The lock is released only when it was actually taken.
            if( otherTook == true )
            {
                mutex->unlock();
            }
        } );
        again.join();
        EXPECT_TRUE( otherTook );
    }

    TEST( Win32ThreadSystemTest, PooledMutexIsFreshWhenHandedOutAgain )
    {
        // Forty rounds of create and release make it likely that a mutex handed out again from the
        // pool is caught.
        for( int round = 0; round != 40; ++round )
        {
            // Released while unlocked; the next one from the pool starts unlocked too.
            ThreadMutexInterfacePtr mutex = s_threadSystem()->createMutex();
            EXPECT_TRUE( mutex->try_lock() );
            mutex->unlock();
        }
    }

    TEST( Win32ThreadSystemTest, IdentityReleasedUnjoinedStopsItsThread )
    {
        // Declared outside the inner scope so the task outlives the identity whose worker may
        // still run it.
        ProbeTask task;

        {
            ThreadIdentityPtr identity = s_threadSystem()->createThread( 0 );
            s_handOver( identity, &task );
        }

        // The release joined the thread: the task either ran to its end or was dropped.
        EXPECT_TRUE( task.runs == 0 || task.finished.load() == true );
    }

    TEST( Win32ThreadSystemTest, ServiceAnswers )
    {
        EXPECT_TRUE( s_threadSystem()->isAvailable() );

        auto start = std::chrono::steady_clock::now();
        s_threadSystem()->sleep( 15 );
        // Only a lower bound is checked, since the scheduler may oversleep.
        EXPECT_GE( std::chrono::steady_clock::now() - start, std::chrono::milliseconds( 15 ) );

        std::uint32_t workerId = 0;
        std::thread other( [&workerId]() { workerId = s_threadSystem()->getCurrentThreadId(); } );
        other.join();
        EXPECT_NE( workerId, s_threadSystem()->getCurrentThreadId() );
    }
}
