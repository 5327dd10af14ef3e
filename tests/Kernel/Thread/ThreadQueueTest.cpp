/*
 * Tests task queues and task packets. A queue from createTaskQueue collects added tasks, and on
 * each service update hands them to its thread in packets of at most the given size. A
 * ThreadTaskPacket carries several tasks through the thread as one task, while completing each
 * task on its own on the main thread. The tests cover packet size, order through the queue's ring,
 * a refused packet going back, cancellation, and how a packet handles a task that refuses to run,
 * throws or finishes at an awkward moment. The fixture makes one thread per test; TearDown
 * destroys it and runs one update.
 */
#include "ThreadTestTools.h"

#include "Support/TestServices.h"

#include "Kernel/Thread/ThreadTaskPacket.h"

#include <gtest/gtest.h>

namespace
{
    using namespace Tavik;

    class ThreadQueueTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_service = TestServices::get().threadService();

            m_thread = uniqueName( "ThreadQueueTest" );
            ASSERT_TRUE( m_service->createThread( m_thread, 0 ) );
        }

        void TearDown() override
        {
            m_service->destroyThread( m_thread );
            m_service->update();
        }

        // Each probe is labelled with its index as a string and writes to the shared journal, when
        // one is given, so tests can compare the order the tasks were handled in.
        std::vector<ProbeTaskPtr> probes( std::size_t _count, std::vector<std::string> * _journal = nullptr )
        {
            std::vector<ProbeTaskPtr> tasks;

            for( std::size_t index = 0; index != _count; ++index )
            {
                ProbeTaskPtr task = makeProbe();
                task->journal = _journal;
                task->label = std::to_string( index );
                tasks.push_back( task );
            }

            return tasks;
        }

        // An empty list counts as all complete.
        static bool allComplete( const std::vector<ProbeTaskPtr> & _tasks )
        {
            for( const ProbeTaskPtr & task : _tasks )
            {
                if( task->isComplete() == false )
                {
                    return false;
                }
            }

            return true;
        }

    protected:
        ThreadServiceInterface * m_service = nullptr;
        tessel::const_string m_thread;
    };

    // 150 tasks in a queue with packets of up to 64, handed over by one update.
    TEST_F( ThreadQueueTest, PacketTakesUpToItsSizeSkippingFinishedTasks )
    {
        ThreadQueueInterfacePtr queue = m_service->createTaskQueue( m_thread, 1, 64 );
        ASSERT_NE( nullptr, queue.get() );

        std::vector<ProbeTaskPtr> tasks = this->probes( 150 );

        // Ten cancelled and one already complete: a packet skips them.
        for( std::size_t index = 0; index != 10; ++index )
        {
            tasks[index]->cancel();
        }

        // Run, main and update by hand complete task 10 without any service, so the queue sees it
        // already finished.
        tasks[10]->run();
        tasks[10]->main();
        tasks[10]->update();

        for( const ProbeTaskPtr & task : tasks )
        {
            queue->addTask( task );
        }

        m_service->update();

        for( std::size_t index = 0; index != tasks.size(); ++index )
        {
            // Worked example: tasks 0 to 9 are cancelled and task 10 is complete, so the first
            // packet takes the 64 tasks 11 to 74. Task 10 shows runCalls 1 from its manual run,
            // and tasks 75 to 149 are not yet run after one update.
            int expected = (index >= 11 && index < 11 + 64) ? 1 : (index == 10 ? 1 : 0);
            ASSERT_EQ( expected, tasks[index]->runCalls ) << index;
        }

        // Tasks 11 to 149 must all complete as later packets carry the rest.
        std::vector<ProbeTaskPtr> live( tasks.begin() + 11, tasks.end() );
        ASSERT_TRUE( pumpUntil( m_service, [&live]() { return allComplete( live ); } ) );

        for( const ProbeTaskPtr & task : live )
        {
            EXPECT_EQ( 1, task->completeCalls );
            EXPECT_EQ( 1, task->completeResult );
        }

        for( std::size_t index = 0; index != 10; ++index )
        {
            EXPECT_EQ( 0, tasks[index]->runCalls );
            // The cancelled tasks were never run, but the cancel hook fired once for each.
            EXPECT_EQ( 1, tasks[index]->cancelCalls.load() );
        }

        // The queue is cancelled so the service lets it go before TearDown.
        queue->cancel();
    }

    TEST_F( ThreadQueueTest, TasksKeepTheirOrderThroughTheRing )
    {
        std::vector<std::string> journal;

        // One packet of one task at a time: the tasks complete in the order they came, across
        // every growth of the ring.
        ThreadQueueInterfacePtr queue = m_service->createTaskQueue( m_thread, 1, 1 );
        std::vector<ProbeTaskPtr> tasks = this->probes( 40, &journal );

        for( std::size_t index = 0; index != 20; ++index )
        {
            queue->addTask( tasks[index] );
        }

        // Two updates come between the batches, so the queue has already taken from the front when
        // more tasks are added at the back.
        m_service->update();
        m_service->update();

        for( std::size_t index = 20; index != 40; ++index )
        {
            queue->addTask( tasks[index] );
        }

        ASSERT_TRUE( pumpUntil( m_service, [&tasks]() { return allComplete( tasks ); } ) );

        ASSERT_EQ( 40u, journal.size() );
        for( std::size_t index = 0; index != 40; ++index )
        {
            EXPECT_EQ( std::to_string( index ), journal[index] );
        }

        queue->cancel();
    }

    TEST_F( ThreadQueueTest, RefusedPacketPutsItsTasksBackInOrder )
    {
        std::vector<std::string> journal;

        tessel::const_string later = uniqueName( "ThreadQueueTestLater" );

        // The queue names a thread that does not exist yet.
        ThreadQueueInterfacePtr queue = m_service->createTaskQueue( later, 1, 2 );
        std::vector<ProbeTaskPtr> tasks = this->probes( 3, &journal );

        for( const ProbeTaskPtr & task : tasks )
        {
            queue->addTask( task );
        }

        // No such thread yet: the packet of 0 and 1 is refused and goes behind 2.
        m_service->update();
        EXPECT_EQ( 0, tasks[0]->runCalls );

        ASSERT_TRUE( m_service->createThread( later, 0 ) );

        ASSERT_TRUE( pumpUntil( m_service, [&tasks]() { return allComplete( tasks ); } ) );

        // After the refusal the ring holds 2, 0, 1. Packets of two then carry 2 and 0, then 1, and
        // that order reaches the journal.
        EXPECT_EQ( (std::vector<std::string>{"2", "0", "1"}), journal );

        queue->cancel();
        m_service->destroyThread( later );
    }

    TEST_F( ThreadQueueTest, CancelReachesWaitingTasksAndPacketsInFlight )
    {
        Gate gate;

        ThreadQueueInterfacePtr queue = m_service->createTaskQueue( m_thread, 1, 2 );
        std::vector<ProbeTaskPtr> tasks = this->probes( 5 );
        tasks[0]->gate = gate.share();

        for( const ProbeTaskPtr & task : tasks )
        {
            queue->addTask( task );
        }

        // Task 0 is blocked in its work step inside the packet of 0 and 1, while tasks 2 to 4
        // still wait in the queue.
        ASSERT_TRUE( pumpUntil( m_service, [&gate]() { return gate.waited(); } ) );
        EXPECT_EQ( 2u, queue->getReference() ) << "the test and the service hold the queue";

        // The cancel lands while that packet is in flight, and only then is the gate opened.
        queue->cancel();
        gate.open();

        // The packet completes as cancelled and lets its tasks go; the service drops the queue.
        ASSERT_TRUE( pumpUntil( m_service, [&tasks]() { return tasks[0]->getReference() == 1 && tasks[1]->getReference() == 1; } ) );
        EXPECT_EQ( 1u, queue->getReference() );

        // Task 0's work step had already begun and ran to its end; task 1's never started.
        EXPECT_EQ( 1, tasks[0]->mainCalls.load() );
        EXPECT_EQ( 0, tasks[1]->mainCalls.load() );

        for( const ProbeTaskPtr & task : tasks )
        {
            EXPECT_EQ( 1, task->cancelCalls.load() );
            EXPECT_EQ( 0, task->completeCalls ) << "a cancelled task of a packet gets no completion";
        }

        for( std::size_t index = 2; index != 5; ++index )
        {
            EXPECT_EQ( 0, tasks[index]->runCalls );
            EXPECT_EQ( 1u, tasks[index]->getReference() ) << "waiting tasks are released";
        }
    }

    // The packet is sized to exactly the number of tasks and gets them in order.
    tessel::intrusive_ptr<ThreadTaskPacket> s_packet( const std::vector<ProbeTaskPtr> & _tasks )
    {
        tessel::intrusive_ptr<ThreadTaskPacket> packet = makeUnique<ThreadTaskPacket>();
        packet->initialize( TestServices::get().provider(), static_cast<std::uint32_t>(_tasks.size()) );

        for( const ProbeTaskPtr & task : _tasks )
        {
            packet->addTask( task );
        }

        return packet;
    }

    TEST_F( ThreadQueueTest, PacketTaskThatRefusesToRunIsLeftOut )
    {
        std::vector<ProbeTaskPtr> tasks = this->probes( 3 );
        // The middle task's run refuses.
        tasks[1]->runResult = false;

        tessel::intrusive_ptr<ThreadTaskPacket> packet = s_packet( tasks );
        // All three count before the packet runs, including the one that will refuse.
        EXPECT_EQ( 3u, packet->countTask() );

        ASSERT_TRUE( m_service->addTask( m_thread, packet ) );
        ASSERT_TRUE( pumpUntil( m_service, [&packet]() { return packet->isComplete(); } ) );

        EXPECT_TRUE( packet->isSuccessful() );
        EXPECT_EQ( 0u, packet->countTask() ) << "a completed packet lets its tasks go";

        EXPECT_EQ( 1, tasks[0]->completeResult );
        EXPECT_EQ( 1, tasks[2]->completeResult );

        // The refusing task was asked to run once and then left out: no main, no update and no
        // completion.
        EXPECT_EQ( 1, tasks[1]->runCalls );
        EXPECT_EQ( 0, tasks[1]->mainCalls.load() );
        EXPECT_EQ( 0, tasks[1]->updateCalls );
        EXPECT_EQ( 0, tasks[1]->completeCalls );
    }

    TEST_F( ThreadQueueTest, PacketTasksCompleteOneByOne )
    {
        std::vector<std::string> journal;

        Gate gate;
        std::vector<ProbeTaskPtr> tasks = this->probes( 2, &journal );
        tasks[1]->gate = gate.share();

        tessel::intrusive_ptr<ThreadTaskPacket> packet = s_packet( tasks );
        ASSERT_TRUE( m_service->addTask( m_thread, packet ) );

        // The first completes while the second still works: the second may reach its gate a
        // little after the first completes, and cannot leave it before the gate opens.
        ASSERT_TRUE( pumpUntil( m_service, [&tasks, &gate]() { return tasks[0]->isComplete() && gate.waited(); } ) );
        // The packet as a whole is not complete while one of its tasks is still working.
        EXPECT_FALSE( packet->isComplete() );

        gate.open();

        ASSERT_TRUE( pumpUntil( m_service, [&packet]() { return packet->isComplete(); } ) );
        EXPECT_EQ( (std::vector<std::string>{"0", "1"}), journal );
    }

    TEST_F( ThreadQueueTest, PacketFinishingWhileItsHookRunsLetsItsTasksCompleteFirst )
    {
        // The work step ends on the worker between the packet's look at its tasks and its own
        // completion: here it is run from inside a task's update hook to make that moment exact.
        std::vector<ProbeTaskPtr> tasks = this->probes( 2 );

        tessel::intrusive_ptr<ThreadTaskPacket> packet = s_packet( tasks );
        // The packet is driven by hand here, with no service and no thread.
        ASSERT_TRUE( packet->run() );

        // The first task has been looked at and was not finished yet.
        tasks[1]->updateHook = [&packet, &tasks]() {
            tasks[1]->updateHook = nullptr;
            // The hook clears itself first so the packet's main runs only once, from inside the
            // packet's own update.
            packet->main();
        };

        // Spins until the packet reports itself finished. Both tasks must still have been
        // completed once, with result 1.
        while( packet->update() == false )
        {
        }

        for( const ProbeTaskPtr & task : tasks )
        {
            EXPECT_EQ( 1, task->completeCalls );
            EXPECT_EQ( 1, task->completeResult );
        }
    }

    TEST_F( ThreadQueueTest, PacketCancelledBeforeItsWorkCompletesNoTask )
    {
        std::vector<ProbeTaskPtr> tasks = this->probes( 2 );

        tessel::intrusive_ptr<ThreadTaskPacket> packet = s_packet( tasks );
        ASSERT_TRUE( m_service->addTask( m_thread, packet ) );

        // The cancel comes before any update has handed the packet to the thread.
        EXPECT_TRUE( packet->cancel() );

        ASSERT_TRUE( pumpUntil( m_service, [&packet]() { return packet->isComplete(); } ) );
        EXPECT_FALSE( packet->isSuccessful() );

        for( const ProbeTaskPtr & task : tasks )
        {
            EXPECT_EQ( 1, task->cancelCalls.load() );
            EXPECT_EQ( 0, task->mainCalls.load() );
            EXPECT_EQ( 0, task->completeCalls );
            // Each task is back to the test's single reference, so the packet let go of all of
            // them.
            EXPECT_EQ( 1u, task->getReference() );
        }
    }

    TEST_F( ThreadQueueTest, ThrowingTaskOfAPacketLetsTheOthersWork )
    {
        std::vector<ProbeTaskPtr> tasks = this->probes( 3 );
        // Only the first task throws; the other two must still run and succeed.
        tasks[0]->throwing = true;

        tessel::intrusive_ptr<ThreadTaskPacket> packet = s_packet( tasks );
        ASSERT_TRUE( m_service->addTask( m_thread, packet ) );

        ASSERT_TRUE( pumpUntil( m_service, [&packet]() { return packet->isComplete(); } ) );

        EXPECT_EQ( 0, tasks[0]->completeResult );
        EXPECT_EQ( 1, tasks[1]->completeResult );
        EXPECT_EQ( 1, tasks[2]->completeResult );
        // The worker logs the exception, so the test waits for the message instead of checking it
        // at once.
        EXPECT_TRUE( waitUntil( []() { return TestServices::get().logger().contains( "Win32ThreadIdentity std::exception 'boom'" ); } ) );
    }

    TEST_F( ThreadQueueTest, NullTaskIsRefused )
    {
        ThreadQueueInterfacePtr queue = m_service->createTaskQueue( m_thread, 1, 1 );

        // The logger is cleared so the check sees only this refusal.
        TestServices::get().logger().clear();
        queue->addTask( nullptr );
        EXPECT_TRUE( TestServices::get().logger().contains( "ThreadQueue::addTask" ) );

        // Nothing waits: the queue has nothing to hand over.
        m_service->update();
        queue->cancel();
    }
}
