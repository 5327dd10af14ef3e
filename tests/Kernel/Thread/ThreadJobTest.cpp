/*
 * Tests ThreadJob, a task that keeps calling onWork on each worker in its 32 slots while it runs
 * on a service thread, until it is cancelled. When a worker answers false, it is done, and later
 * updates collect it with onDone on the main thread. ProbeWorker counts its calls, can be told
 * after how many calls to answer false, and can block on a gate. The fixture creates one thread.
 * TearDown joins every job first, because a job only ends on cancel, then destroys the thread.
 */
#include "ThreadTestTools.h"

#include "Support/TestServices.h"

#include "Kernel/Thread/ThreadJob.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace Tavik;

    // A worker whose onWork answers true for its first workCalls calls and false after that. It
    // can block at a gate on each call.
    class ProbeWorker
        : public ThreadWorkerInterface
    {
    public:
        // Calls answered true before the first false; -1 never says false.
        std::atomic<int> workCalls{-1};
        // Counted before the gate, so a call that is blocked at the gate already shows here.
        std::atomic<int> works{0};
        GatePass gate;

        // Plain: only touched under the slot's lock or on the main thread.
        std::uint32_t lastWorkId = 0;
        int doneCalls = 0;
        std::uint32_t doneId = 0;
        std::uint32_t doneThread = 0;

    public:
        bool onWork( std::uint32_t _id ) override
        {
            lastWorkId = _id;
            int count = ++works;

            gate.pass();

            // Example: with workCalls 3, calls 1 to 3 answer true and call 4 answers false, so the
            // worker is done after four calls. With workCalls 0, the first call is already the
            // last.
            return workCalls.load() < 0 || count <= workCalls.load();
        }

        void onDone( std::uint32_t _id ) override
        {
            ++doneCalls;
            doneId = _id;
            // The thread is recorded so tests can check that collection runs onDone on the main
            // thread.
            doneThread = currentThreadId();
        }
    };

    typedef tessel::intrusive_ptr<ProbeWorker> ProbeWorkerPtr;

    ThreadJobPtr s_job( std::uint32_t _sleepTime )
    {
        // A job deletes itself: plain new, as its owner makes it.
        ThreadJobPtr job( new ThreadJob() );
        job->initialize( TestServices::get().provider(), _sleepTime );

        return job;
    }

    class ThreadJobTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_service = TestServices::get().threadService();
            TestServices::get().logger().clear();

            m_thread = uniqueName( "ThreadJobTest" );
            ASSERT_TRUE( m_service->createThread( m_thread, 0 ) );
        }

        void TearDown() override
        {
            // A job runs until it is cancelled; destroying its thread first would wait for ever.
            for( const ThreadJobPtr & job : m_jobs )
            {
                m_service->joinTask( job );
            }

            m_service->destroyThread( m_thread );
            // One more update after the thread is gone lets the service process what the joined
            // jobs left.
            m_service->update();
        }

        ThreadJobPtr job( std::uint32_t _sleepTime )
        {
            ThreadJobPtr job = s_job( _sleepTime );
            m_jobs.push_back( job );

            return job;
        }

    protected:
        ThreadServiceInterface * m_service = nullptr;
        tessel::const_string m_thread;
        std::vector<ThreadJobPtr> m_jobs;
    };

    // Ids are handed out from 1 upward and each slot holds one worker. This job is never added to
    // a thread, so only the slot bookkeeping is exercised.
    TEST_F( ThreadJobTest, ThirtyTwoSlotsAndTheIdsHandedOut )
    {
        ThreadJobPtr job = s_job( 1 );

        std::vector<ProbeWorkerPtr> workers;
        for( std::uint32_t index = 0; index != 32; ++index )
        {
            ProbeWorkerPtr worker = makeUnique<ProbeWorker>();
            EXPECT_EQ( index + 1, job->addWorker( worker ) );
            workers.push_back( worker );
        }

        // A null worker gets 0 and no log, unlike the refusal of a 33rd worker below.
        EXPECT_EQ( 0u, job->addWorker( nullptr ) );
        EXPECT_TRUE( TestServices::get().logger().take().empty() );

        ProbeWorkerPtr extra = makeUnique<ProbeWorker>();
        EXPECT_EQ( 0u, job->addWorker( extra ) );
        EXPECT_TRUE( TestServices::get().logger().contains( "ThreadJob::addWorker overworkers more 32" ) );
        // A count of 1 means only the test holds the refused worker, so the job kept no reference
        // to it.
        EXPECT_EQ( 1u, extra->getReference() ) << "a refused worker is not kept";

        // Id 0 and an id never handed out are both ignored.
        job->removeWorker( 0 );
        job->removeWorker( 999 );

        // Id 5 belongs to workers[4], since ids start at 1. Removing it calls onDone at once with
        // that id and drops the job's reference.
        job->removeWorker( 5 );
        EXPECT_EQ( 1, workers[4]->doneCalls );
        EXPECT_EQ( 5u, workers[4]->doneId );
        EXPECT_EQ( 1u, workers[4]->getReference() );

        // Removing the same id again finds an empty slot and calls onDone no second time.
        job->removeWorker( 5 );
        EXPECT_EQ( 1, workers[4]->doneCalls );

        // The refused call used id 33 up.
        EXPECT_EQ( 34u, job->addWorker( extra ) );

        // Released with the job: no onDone then.
        job = nullptr;

        for( const ProbeWorkerPtr & worker : workers )
        {
            EXPECT_EQ( 1u, worker->getReference() );
        }

        EXPECT_EQ( 0, workers[0]->doneCalls );
        EXPECT_EQ( 1u, extra->getReference() );
    }

    // One worker that never finishes and one that is done after four calls, run on the job's
    // thread.
    TEST_F( ThreadJobTest, WorkersRunOnTheJobThreadUntilDone )
    {
        ThreadJobPtr job = this->job( 1 );

        ProbeWorkerPtr forever = makeUnique<ProbeWorker>();
        ProbeWorkerPtr three = makeUnique<ProbeWorker>();
        three->workCalls = 3;

        std::uint32_t foreverId = job->addWorker( forever );
        std::uint32_t threeId = job->addWorker( three );

        ASSERT_TRUE( m_service->addTask( m_thread, job ) );

        // Done after its fourth call; collected with onDone on the main thread.
        ASSERT_TRUE( pumpUntil( m_service, [&three]() { return three->doneCalls == 1; } ) );
        EXPECT_EQ( threeId, three->doneId );
        EXPECT_EQ( currentThreadId(), three->doneThread );
        EXPECT_EQ( 1u, three->getReference() );

        int works = three->works.load();
        EXPECT_EQ( 4, works );

        // More than ten calls to forever show the job kept working after three was collected,
        // while three's count stayed at 4.
        ASSERT_TRUE( pumpUntil( m_service, [&forever]() { return forever->works.load() > 10; } ) );
        EXPECT_EQ( 4, three->works.load() ) << "a done worker is not called again";
        EXPECT_EQ( 1, three->doneCalls );

        // removeWorker runs onDone at once, on the caller, without waiting for an update.
        job->removeWorker( foreverId );
        EXPECT_EQ( 1, forever->doneCalls );

        // false because the job was running, so joinTask had to cancel it and wait for it instead
        // of dropping it.
        EXPECT_FALSE( m_service->joinTask( job ) );

        ASSERT_TRUE( pumpUntil( m_service, [&job]() { return job->isComplete(); } ) );
        // A job ended by cancel reports success.
        EXPECT_TRUE( job->isSuccessful() );
    }

    TEST_F( ThreadJobTest, RemovingADoneWorkerBeforeItIsCollected )
    {
        ThreadJobPtr job = this->job( 1 );

        ProbeWorkerPtr once = makeUnique<ProbeWorker>();
        // Done on its very first onWork call.
        once->workCalls = 0;

        std::uint32_t id = job->addWorker( once );

        ASSERT_TRUE( m_service->addTask( m_thread, job ) );

        // Hand the job over, then wait for the worker's one call without collecting it.
        m_service->update();
        ASSERT_TRUE( waitUntil( [&once]() { return once->works.load() == 1; } ) );

        // Removal beats collection, so onDone comes from removeWorker, and the updates after it
        // must not call it again.
        job->removeWorker( id );
        EXPECT_EQ( 1, once->doneCalls );

        m_service->update();
        m_service->update();
        EXPECT_EQ( 1, once->doneCalls ) << "onDone comes once";

        m_service->joinTask( job );
        ASSERT_TRUE( pumpUntil( m_service, [&job]() { return job->isComplete(); } ) );
    }

    // 300 workers added and removed while the job runs with no sleep time, mixing removal on the
    // caller with collection by updates.
    TEST_F( ThreadJobTest, WorkersComeAndGoWhileTheJobRuns )
    {
        ThreadJobPtr job = this->job( 0 );
        ASSERT_TRUE( m_service->addTask( m_thread, job ) );

        std::vector<ProbeWorkerPtr> workers;

        for( int round = 0; round != 300; ++round )
        {
            ProbeWorkerPtr worker = makeUnique<ProbeWorker>();
            // round % 3 gives workers that finish after 1, 2 or 3 calls.
            worker->workCalls = round % 3;

            // All 32 slots may be taken for a moment: collect done workers until one frees.
            std::uint32_t id = 0;
            // addWorker returns 0 while all 32 slots are taken. Pumping lets done workers be
            // collected until a slot frees.
            ASSERT_TRUE( pumpUntil( m_service, [&]() { return (id = job->addWorker( worker )) != 0; } ) );
            workers.push_back( worker );

            m_service->update();

            // Even rounds are removed at once; odd rounds reach onDone only through collection.
            if( round % 2 == 0 )
            {
                job->removeWorker( id );
            }
        }

        for( const ProbeWorkerPtr & worker : workers )
        {
            // Either way, every worker must end with exactly one onDone.
            ASSERT_TRUE( pumpUntil( m_service, [&worker]() { return worker->doneCalls == 1; } ) );
            EXPECT_EQ( 1, worker->doneCalls );
        }

        m_service->joinTask( job );
        ASSERT_TRUE( pumpUntil( m_service, [&job]() { return job->isComplete(); } ) );
    }

    // joinTask on a job whose only worker is blocked inside onWork.
    TEST_F( ThreadJobTest, JoiningABusyJob )
    {
        Gate gate;

        ThreadJobPtr job = this->job( 1 );

        ProbeWorkerPtr blocked = makeUnique<ProbeWorker>();
        blocked->gate = gate.share();
        job->addWorker( blocked );

        ASSERT_TRUE( m_service->addTask( m_thread, job ) );
        ASSERT_TRUE( pumpUntil( m_service, [&gate]() { return gate.waited(); } ) );

        std::thread opener( [&gate]() {
            std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
            gate.open();
        } );

        // Waits for the pass in which the job sees its cancel.
        EXPECT_FALSE( m_service->joinTask( job ) );
        EXPECT_GE( blocked->works.load(), 1 );

        opener.join();

        int works = blocked->works.load();
        ASSERT_TRUE( pumpUntil( m_service, [&job]() { return job->isComplete(); } ) );
        EXPECT_EQ( works, blocked->works.load() ) << "no work after the job ended";

        // The worker still in its slot gets no onDone; the job lets it go when it goes.
        EXPECT_EQ( 0, blocked->doneCalls );
        // Two references: the test's own and the job's slot.
        EXPECT_EQ( 2u, blocked->getReference() );

        // The fixture's copy in m_jobs has to go too, otherwise the job outlives this pointer and
        // keeps the worker.
        m_jobs.clear();
        job = nullptr;
        EXPECT_EQ( 1u, blocked->getReference() );
    }
}
