/*
 * Drives a ThreadTask through its life by hand on the test's own thread, using ProbeTask to count
 * each hook the task reaches. A life runs in this order: run, then the work step main, then update
 * until it reports done, with cancel allowed in between. Each test checks which calls are accepted
 * and which hooks they reach. A call made out of order shows up as a refused call and an unchanged
 * counter.
 */
#include "ThreadTestTools.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
    using namespace Tavik;

    TEST( ThreadTaskTest, RunOnceOnly )
    {
        ProbeTaskPtr task = makeProbe();

        EXPECT_TRUE( task->run() );
        EXPECT_TRUE( task->isRun() );
        // A second run is refused without reaching _onRun again, which is why runCalls stays at 1.
        EXPECT_FALSE( task->run() );
        EXPECT_EQ( 1, task->runCalls );
    }

    TEST( ThreadTaskTest, RefusedRunLeavesTheTaskNew )
    {
        ProbeTaskPtr task = makeProbe();
        // With runResult false, _onRun refuses and the task stays new, so isRun stays false.
        task->runResult = false;

        EXPECT_FALSE( task->run() );
        EXPECT_FALSE( task->isRun() );

        // A new task does nothing in main and is done at once for the update.
        task->main();
        EXPECT_EQ( 0, task->mainCalls.load() );
        EXPECT_TRUE( task->update() );
        EXPECT_EQ( 0, task->updateCalls );
        EXPECT_EQ( 0, task->completeCalls );
    }

    TEST( ThreadTaskTest, UpdateOfANeverRunTaskCallsNoHook )
    {
        ProbeTaskPtr task = makeProbe();

        EXPECT_TRUE( task->update() );
        EXPECT_EQ( 0, task->updateCalls );
        EXPECT_EQ( 0, task->completeCalls );
    }

    TEST( ThreadTaskTest, CancelOnceAndNotAfterTheWorkStep )
    {
        ProbeTaskPtr twice = makeProbe();
        // The first cancel of a new task succeeds and reaches _onCancel; the second is refused and
        // the counter stays at 1.
        EXPECT_TRUE( twice->cancel() );
        EXPECT_FALSE( twice->cancel() );
        EXPECT_EQ( 1, twice->cancelCalls.load() );

        // A task cancelled while new can never run.
        EXPECT_FALSE( twice->run() );

        ProbeTaskPtr finished = makeProbe();
        finished->run();
        finished->main();
        // Once main has run, cancel is refused without calling _onCancel, and isCancel stays
        // false.
        EXPECT_FALSE( finished->cancel() );
        EXPECT_EQ( 0, finished->cancelCalls.load() );
        EXPECT_FALSE( finished->isCancel() );
    }

    TEST( ThreadTaskTest, LifeOfATask )
    {
        struct Case
        {
            const char * name;
            bool mainResult;
            bool cancelFirst;
            int mainCalls;
            // Holds the value ProbeTask::completeResult should end with: 1 for a successful
            // finish, 0 for a failed one.
            int completeResult;
        } cases[] = {
            {"successful", true, false, 1, 1},
            {"failing", false, false, 1, 0},
            {"cancelled before the work step", true, true, 0, 0},
        };

        for( const Case & c : cases )
        {
            ProbeTaskPtr task = makeProbe();
            task->mainResult = c.mainResult;

            ASSERT_TRUE( task->run() ) << c.name;

            // Before the work step the task is not done; its update hook runs anyway.
            EXPECT_FALSE( task->update() ) << c.name;
            EXPECT_EQ( 1, task->updateCalls ) << c.name;

            if( c.cancelFirst == true )
            {
                EXPECT_TRUE( task->cancel() ) << c.name;
            }

            task->main();
            // main is called twice to show that the work step runs at most once; in the cancelled
            // case it does not run at all.
            task->main();
            EXPECT_EQ( c.mainCalls, task->mainCalls.load() ) << c.name;

            EXPECT_TRUE( task->update() ) << c.name;
            EXPECT_TRUE( task->isComplete() ) << c.name;
            EXPECT_EQ( 2, task->updateCalls ) << c.name;
            // The update after the work step reaches _onUpdate again (2 calls in all) and finishes
            // the task through one call of _onComplete.
            EXPECT_EQ( 1, task->completeCalls ) << c.name;
            EXPECT_EQ( c.completeResult, task->completeResult ) << c.name;
            EXPECT_EQ( c.completeResult == 1, task->isSuccessful() ) << c.name;

            // Complete: nothing runs again.
            EXPECT_TRUE( task->update() ) << c.name;
            EXPECT_EQ( 1, task->completeCalls ) << c.name;
            EXPECT_FALSE( task->cancel() ) << c.name;
        }
    }

    TEST( ThreadTaskTest, ThrowingWorkStepStillFinishesUnsuccessfully )
    {
        ProbeTaskPtr task = makeProbe();
        task->throwing = true;

        ASSERT_TRUE( task->run() );
        // The exception leaves main and reaches the caller, yet the step still counts as worked:
        // the next update completes the task with false.
        EXPECT_THROW( task->main(), std::runtime_error );

        EXPECT_TRUE( task->update() );
        EXPECT_EQ( 1, task->completeCalls );
        EXPECT_EQ( 0, task->completeResult );
    }
}
