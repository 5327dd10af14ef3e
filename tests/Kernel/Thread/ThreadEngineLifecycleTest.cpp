/*
 * Checks a thread service's lifecycle on an engine each test creates for itself and never
 * registers. Before initialize, creating threads and task queues and adding tasks fail, while the
 * mutex and thread-id calls still work. After initialize, finalize cancels a running task and
 * waits for it; it does not run the task queued behind it, completes neither task, and releases
 * the engine's references to both. A last test runs allocation-heavy tasks on three workers while
 * the main thread also allocates, then checks that the allocator's memory use returns to its
 * starting value.
 */
#include "ThreadTestTools.h"

#include "Support/TestServices.h"

#include "Foundation/String.h"
#include "Foundation/tessel/allocator.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace Tavik;

    // An engine of the test's own, never registered: this program never asks TestServices for
    // its "ThreadService", so the allocator lock is the test engine's alone.
    class LocalEngine
    {
    public:
        // Creates the service and gives it the shared provider but leaves initialize to each test.
        LocalEngine()
        {
            serviceCreateThreadService( &m_engine );
            m_engine->setServiceProvider( TestServices::get().provider() );
        }

        ~LocalEngine()
        {
            // Also runs when an ASSERT leaves a test early, so the service is destroyed on every
            // path.
            serviceDestroyThreadService( m_engine );
        }

        ThreadServiceInterface * operator -> () const
        {
            return m_engine;
        }

        ThreadServiceInterface * get() const
        {
            return m_engine;
        }

    private:
        ThreadServiceInterface * m_engine = nullptr;
    };

    TEST( ThreadEngineLifecycleTest, BeforeInitializeThereAreNoThreads )
    {
        LocalEngine engine;

        EXPECT_FALSE( engine->createThread( makeName( "Thread" ), 0 ) );
        EXPECT_EQ( nullptr, engine->createTaskQueue( makeName( "Thread" ), 1, 1 ).get() );

        ProbeTaskPtr task = makeProbe();
        EXPECT_FALSE( engine->addTask( makeName( "Thread" ), task ) );
        // The rejected task was never run.
        EXPECT_EQ( 0, task->runCalls );

        // What only forwards still works.
        ThreadMutexInterfacePtr mutex = engine->createMutex();
        EXPECT_TRUE( mutex->try_lock() );
        mutex->unlock();
        EXPECT_EQ( currentThreadId(), engine->getCurrentThreadId() );

        // update and finalize on an engine that was never initialized must just return.
        engine->update();
        engine->finalize();
    }

    TEST( ThreadEngineLifecycleTest, FinalizeWaitsForTheRunningTaskAndCompletesNothing )
    {
        LocalEngine engine;
        ASSERT_TRUE( engine->initialize( 16 ) );

        tessel::const_string name = makeName( "Busy" );
        ASSERT_TRUE( engine->createThread( name, 0 ) );

        Gate gate;
        ProbeTaskPtr busy = makeProbe();
        busy->gate = gate.share();
        ProbeTaskPtr waiting = makeProbe();

        ASSERT_TRUE( engine->addTask( name, busy ) );
        ASSERT_TRUE( engine->addTask( name, waiting ) );
        // Pumps the engine until busy is blocked on the gate, so it is mid-run when finalize
        // starts.
        ASSERT_TRUE( pumpUntil( engine.get(), [&gate]() { return gate.waited(); } ) );

        // The gate opens only after a delay from another thread, so finalize has already begun and
        // must wait for the running task.
        std::thread opener( [&gate]() {
            std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
            gate.open();
        } );

        engine->finalize();

        opener.join();

        EXPECT_EQ( 1, busy->mainCalls.load() );
        EXPECT_TRUE( busy->sawCancel.load() ) << "finalize cancels before it waits";
        EXPECT_EQ( 0, waiting->mainCalls.load() );

        EXPECT_EQ( 0, busy->completeCalls );
        EXPECT_EQ( 0, waiting->completeCalls );
        // Counts back at 1 show the engine dropped both tasks, leaving only the test's own
        // pointers.
        EXPECT_EQ( 1u, busy->getReference() );
        EXPECT_EQ( 1u, waiting->getReference() );

        // Nothing is left to update.
        engine->update();
        EXPECT_EQ( 0, busy->completeCalls );
    }

    // Allocates and releases engine strings of many sizes on its worker.
    class AllocatingTask
        : public ThreadTask
    {
    protected:
        bool _onMain() override
        {
            for( int round = 0; round != 3000; ++round )
            {
                // round % 900 gives lengths from 0 to 899, so the strings cross many allocator
                // size classes.
                String text( static_cast<std::size_t>(round % 900), 'x' );
                String copy = text + "y";

                if( copy.size() != text.size() + 1 )
                {
                    return false;
                }
            }

            return true;
        }
    };

    TEST( ThreadEngineLifecycleTest, PooledAllocatorIsSharedSafelyWhileTheEngineRuns )
    {
        // The shared services keep their own blocks for the whole program.
        TestServices::get();

        // Taken after the shared services exist and before the engine starts, so the final check
        // covers only what the engine, its tasks and the main loop allocated.
        std::size_t memoryBefore = tessel_allocator_memoryuse();

        {
            LocalEngine engine;
            ASSERT_TRUE( engine->initialize( 16 ) );

            std::vector<tessel::const_string> names = {makeName( "A" ), makeName( "B" ), makeName( "C" )};
            std::vector<tessel::intrusive_ptr<AllocatingTask>> tasks;

            for( const tessel::const_string & name : names )
            {
                ASSERT_TRUE( engine->createThread( name, 0 ) );

                tessel::intrusive_ptr<AllocatingTask> task = makeUnique<AllocatingTask>();
                ASSERT_TRUE( engine->addTask( name, task ) );
                tasks.push_back( task );
            }

            // The main thread allocates meanwhile too.
            ASSERT_TRUE( pumpUntil( engine.get(), [&tasks]() {
                // Each pump also allocates on the main thread while the workers are running.
                String text( 300, 'm' );
                for( const tessel::intrusive_ptr<AllocatingTask> & task : tasks )
                {
                    if( task->isComplete() == false )
                    {
                        return false;
                    }
                }
                return text.size() == 300;
            } ) );

            for( const tessel::intrusive_ptr<AllocatingTask> & task : tasks )
            {
                EXPECT_TRUE( task->isSuccessful() );
            }

            engine->finalize();
        }

        // Equal use after the engine's scope shows that every block allocated during the test was
        // returned.
        EXPECT_EQ( memoryBefore, tessel_allocator_memoryuse() );
    }
}
