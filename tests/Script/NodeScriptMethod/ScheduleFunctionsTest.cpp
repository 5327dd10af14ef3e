/*
 * Checks the schedule, timing and interpolator functions that scripts reach through the Tavik
 * module. Time is driven by the ScriptPlayer's frame calls, given in milliseconds, while script
 * delays are given in seconds, so 0.032 is two 16 ms frames. SetUp defines cb, which appends each
 * call's arguments to calls, and a Holder instance whose reference count is kept in before, so
 * tests can tell when a manager keeps or lets go of a callable. Schedule callbacks receive (id,
 * removed) and timing callbacks receive (id, time, removed), so calls shows firing and removal in
 * order. TearDown resets the player between tests.
 */
#include "Support/Script/ScriptChecks.h"
#include "Support/Script/ScriptPlayer.h"

#include <gtest/gtest.h>

using namespace DovalineTest;

namespace
{
    class ScheduleFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            m_player = ScriptPlayer::get();
            m_player->reset();

            ASSERT_TRUE( ScriptEnvironment::run(
                "import Tavik\n"
                "from Tavik import *\n"
                "calls = []\n"
                "def cb(*args):\n"
                "    calls.append(args)\n"
                // A callable whose references the tests count.
                "import sys\n"
                "class Holder:\n"
                "    def __call__(self, *args):\n"
                "        calls.append(args)\n"
                "holder = Holder()\n"
                "before = sys.getrefcount(holder)\n" ) );
            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            m_player->reset();
        }

        ScriptPlayer * m_player = nullptr;
    };
}

TEST_F( ScheduleFunctionsTest, SchedulesFireWhenTheFrameTimeIsAboveWhatIsLeft )
{
    ASSERT_TRUE( ScriptEnvironment::run( "a = schedule(0.0, cb)\nb = schedule(0.032, cb)\n" ) );
    // Ids count from 1 and rise by one with each schedule.
    expectScript( "(a, b) == (1, 2)" );

    // a has 0.0 s left, which is below the 16 ms frame, so it fires on the first frame with
    // removed False.
    m_player->frame( 16.f );
    expectScript( "calls == [(a, False)]" );

    // 16 ms are left after the second frame: not strictly less than the frame, so it waits.
    m_player->frame( 16.f );
    expectScript( "calls == [(a, False)]" );

    // On the third frame, b's remaining time is finally below the frame's 16 ms, so it fires after
    // a.
    m_player->frame( 16.f );
    expectScript( "calls == [(a, False), (b, False)]" );
}

TEST_F( ScheduleFunctionsTest, RemovalCallsBackBeforeItReturnsAndOnlyOnce )
{
    ASSERT_TRUE( ScriptEnvironment::run( "i = schedule(10, cb)\nr = scheduleRemove(i)\n" ) );
    // Removing a pending event calls cb with removed True before scheduleRemove returns True.
    expectScript( "r is True and calls == [(i, True)]" );

    // own tries to remove its own event while that event's completion callback is running.
    ASSERT_TRUE( ScriptEnvironment::run(
        "calls.clear()\n"
        "inner = []\n"
        "def own(id, removed):\n"
        "    inner.append(scheduleRemove(id))\n"
        "j = schedule(0.0, own)\n" ) );

    m_player->frame( 16.f );
    // Inside its own completion callback, the remove returns False and the manager logs an error
    // for id 2, which is j, since i took id 1.
    expectScript( "inner == [False]" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "ScheduleManager::remove not alredy remove or complete '2'" ) );

    // After one more frame the completed event is gone, so a later remove logs "not found"
    // instead.
    m_player->frame( 16.f );
    ScriptEnvironment::logger().clear();
    expectScript( "scheduleRemove(j) is False" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "ScheduleManager::remove not found shedule '2'" ) );

    // Removing everything calls each pending event back once.
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()\nx = schedule(5, cb)\ny = schedule(6, cb)\nscheduleRemoveAll()\nscheduleRemoveAll()\n" ) );
    // The second scheduleRemoveAll finds nothing pending and adds no calls.
    expectScript( "calls == [(x, True), (y, True)]" );
}

TEST_F( ScheduleFunctionsTest, FrozenEventsKeepTheirTimeAndTheirOwnFlag )
{
    // i is frozen on its own and then through freeze-all and resume-all; resuming all leaves its
    // own freeze in place.
    ASSERT_TRUE( ScriptEnvironment::run(
        "i = schedule(1.0, cb)\n"
        "scheduleFreeze(i, True)\n"
        "scheduleFreezeAll()\n"
        "scheduleResumeAll()\n" ) );
    expectScript( "scheduleIsFreeze(i) is True" );

    // Even a 2000 ms frame neither fires the frozen event nor takes anything off its 1.0 s.
    m_player->frame( 2000.f );
    expectScript( "calls == []" );
    expectScript( "abs(scheduleTime(i) - 1.0) < 1e-6" );

    ASSERT_TRUE( ScriptEnvironment::run( "scheduleFreeze(i, False)" ) );
    m_player->frame( 250.f );
    // Once unfrozen, the 250 ms frame takes it from 1.0 s to 0.75 s.
    expectScript( "abs(scheduleTime(i) - 0.75) < 1e-6" );

    // Unknown ids: the neutral answer and the manager's log.
    ScriptEnvironment::logger().clear();
    // Each of the three calls on an unknown id gives its neutral answer and logs its own error.
    expectScript( "scheduleFreeze(99, True) is False and scheduleIsFreeze(99) is False and scheduleTime(99) == 0" );
    std::string logged = ScriptEnvironment::output( Tavik::LM_ERROR );
    EXPECT_NE( std::string::npos, logged.find( "ScheduleManager::freeze not found shedule '99'" ) );
    EXPECT_NE( std::string::npos, logged.find( "ScheduleManager::isFreeze not found shedule '99'" ) );
    EXPECT_NE( std::string::npos, logged.find( "ScheduleManager::time not found shedule '99'" ) );
}

TEST_F( ScheduleFunctionsTest, GlobalSchedulesLiveThroughASceneSwitch )
{
    ASSERT_TRUE( ScriptEnvironment::run( "l = schedule(1.0, cb)\ng = scheduleGlobal(1.0, cb)\n" ) );
    // Each manager counts its own ids.
    expectScript( "(l, g) == (1, 1)" );

    // Leaving the scene removes the local schedule, calling cb with removed True; the global one
    // stays pending.
    m_player->leaveScene();
    expectScript( "calls == [(l, True)]" );

    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()\nscheduleGlobalFreeze(g, True)\n" ) );
    expectScript( "scheduleGlobalIsFreeze(g) is True" );
    m_player->frame( 2000.f );
    expectScript( "calls == []" );

    // Unfreezing g on its own is undone by scheduleGlobalFreezeAll, so the 2000 ms frame leaves
    // g's time at 1.0 s.
    ASSERT_TRUE( ScriptEnvironment::run( "scheduleGlobalFreeze(g, False)\nscheduleGlobalFreezeAll()\n" ) );
    m_player->frame( 2000.f );
    expectScript( "calls == [] and abs(scheduleGlobalTime(g) - 1.0) < 1e-6" );

    ASSERT_TRUE( ScriptEnvironment::run( "scheduleGlobalResumeAll()" ) );
    m_player->frame( 2000.f );
    // Once resumed, 2000 ms is more than g's 1.0 s, so g fires once with removed False.
    expectScript( "calls == [(g, False)]" );

    // RemoveAll calls h back as removed; the later remove of h finds nothing and returns False.
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()\nh = scheduleGlobal(3, cb)\nscheduleGlobalRemoveAll()\nr = scheduleGlobalRemove(h)\n" ) );
    expectScript( "calls == [(h, True)] and r is False" );
}

TEST_F( ScheduleFunctionsTest, ScriptSchedulersRunUntilDestroyedAndDropTheirEventsSilently )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "s = createScheduler()\n"
        "first = s.schedule(0.01, holder)\n"
        "second = s.schedule(5.0, holder)\n" ) );
    expectScript( "isinstance(s, Tavik.ScheduleManagerInterface)" );
    // Each pending event of the script scheduler holds one reference to holder, so there are two
    // more than before.
    expectScript( "sys.getrefcount(holder) == before + 2" );

    // first has 10 ms left, which is below the 16 ms frame, so it fires, and its reference to
    // holder is given back.
    m_player->frame( 16.f );
    expectScript( "calls == [(first, False)]" );
    expectScript( "sys.getrefcount(holder) == before + 1" );

    // The pending event goes without a callback, and its reference with it.
    expectScript( "destroyScheduler(s) is True" );
    expectScript( "calls == [(first, False)] and sys.getrefcount(holder) == before" );

    ScriptEnvironment::logger().clear();
    // None is refused with False and an error in the log.
    expectScript( "destroyScheduler(None) is False" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Tavik.destroyScheduler destroy scheduler is NULL" ) );
}

TEST_F( ScheduleFunctionsTest, TimingsReceiveWholePeriodsOrEveryFrame )
{
    // With the first flag True, p is called once per whole 0.1 s period; with it False, f is
    // called once per frame with that frame's time.
    ASSERT_TRUE( ScriptEnvironment::run( "p = timing(True, False, 0.1, cb)\nf = timing(False, False, 0.1, cb)\n" ) );

    // 250 ms holds two whole 100 ms periods for p, which keeps the remaining 50 ms; f gets the
    // full 250 ms in one call.
    m_player->frame( 250.f );
    expectScript( "calls == [(p, 100.0, False), (p, 100.0, False), (f, 250.0, False)]" );

    // The 50 ms kept make the next period whole after 60 more.
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()" ) );
    m_player->frame( 60.f );
    // 50 + 60 = 110 ms gives p one period and leaves 10 ms; f again gets the frame's 60 ms.
    expectScript( "calls == [(p, 100.0, False), (f, 60.0, False)]" );
}

TEST_F( ScheduleFunctionsTest, TimingsStopOnceAtRemovalOrSceneSwitch )
{
    // t holds holder and is local; g, with the second flag True, is global and outlives the scene
    // switch below.
    ASSERT_TRUE( ScriptEnvironment::run(
        "t = timing(False, False, 0.0, holder)\n"
        "g = timing(False, True, 0.0, cb)\n"
        "r = timingRemove(t)\n" ) );
    // The stop call carries time 0.0 and removed True.
    expectScript( "r is True and calls == [(t, 0.0, True)]" );
    // The reference to holder is released at removal, before any frame runs.
    expectScript( "sys.getrefcount(holder) == before" );

    // A second removal before the list is swept: True, and no second stop.
    expectScript( "timingRemove(t) is True and calls == [(t, 0.0, True)]" );

    // The frame sweeps the removed timing out, after which its id is unknown and the manager logs
    // an error.
    m_player->frame( 16.f );
    ScriptEnvironment::logger().clear();
    expectScript( "timingRemove(t) is False" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "TimingManager::remove not found timing 1" ) );

    // The switch stops the local timings only.
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()\nl = timing(False, False, 0.0, cb)\n" ) );
    // Only l is stopped; g, being global, gets no stop call.
    m_player->leaveScene();
    expectScript( "calls == [(l, 0.0, True)]" );

    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()" ) );
    m_player->frame( 16.f );
    // g still runs each frame, receiving the 16 ms of this one.
    expectScript( "calls == [(g, 16.0, False)]" );
}

TEST_F( ScheduleFunctionsTest, ARaisingCallbackIsPrintedAndTheOthersStillRun )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "def bad(id, removed):\n"
        "    raise ValueError('broken schedule')\n"
        "b = schedule(0.0, bad)\n"
        "c = schedule(0.0, cb)\n" ) );

    // The exception raised by bad goes to the error log, and c still fires in the same frame.
    m_player->frame( 16.f );
    expectScript( "calls == [(c, False)]" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "broken schedule" ) );
}

TEST_F( ScheduleFunctionsTest, InterpolatorsShareTheTimingIdsAndEndWithNone )
{
    // The value runs from 0 to 10 over 1.0 s, so each 100 ms frame adds 1 and ten frames report
    // 1.0 to 10.0.
    ASSERT_TRUE( ScriptEnvironment::run( "i = addInterpolatorLinearFloat(1.0, 0, 10, cb)\n" ) );

    for( int frame = 0; frame != 10; ++frame )
    {
        m_player->frame( 100.f );
    }

    expectScript( "[round(c[1], 3) for c in calls] == [1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0]" );
    expectScript( "all(c[0] == i and c[2] is False for c in calls)" );

    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()" ) );
    m_player->frame( 100.f );
    // The frame after the last step ends the interpolator with two calls: first (i, 10.0, True),
    // then (i, None, False).
    expectScript( "calls == [(i, 10.0, True), (i, None, False)]" );

    // Removed half-way: only the end call.
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()\nv = addInterpolatorLinearVector(1.0, (0, 0), (10, 20), cb)\nt = timing(False, False, 0.0, None)\n" ) );
    // The timing made right after the interpolator takes the next id, so both draw from one
    // counter.
    expectScript( "t == v + 1" );
    // 500 ms is half of v's 1.0 s, so v is still running when it is removed.
    m_player->frame( 500.f );
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()\ntimingRemove(v)\ntimingRemove(t)\n" ) );
    // Removing v midway yields only its end call; t was given None as its callback, so its removal
    // adds nothing.
    expectScript( "calls == [(v, None, False)]" );
}
