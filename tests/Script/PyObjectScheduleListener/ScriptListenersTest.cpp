/*
 * Drives each script-facing listener type (schedule and timing listeners, scene change and scene
 * remove callbacks, and an event bound from a keyword dict) against one script function. That
 * function, record, appends its argument tuple to the script list calls and answers True. Each
 * test triggers the engine side and then checks calls in the script, so the argument shapes each
 * listener sends are fixed here. The fixture starts the shared script environment before running
 * the script and takes its own reference to record.
 */
#include "Support/Script/ScriptChecks.h"

#include "Script/MyTimingListener/MyTimingListener.h"
#include "Script/PyObjectScheduleListener/PyObjectScheduleListener.h"
#include "Script/PythonSceneChangeCallback/PythonSceneChangeCallback.h"
#include "Script/PythonSceneRemoveCallback/PythonSceneRemoveCallback.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Scene/Node/Node.h"
#include "Scene/ScheduleManager/ScheduleManager.h"
#include "Scene/TimingManager/TimingManager.h"

#include "Kernel/Eventable/EventCallResult.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Eventable/Eventable.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

using namespace DovalineTest;

namespace
{
    class ScriptListenersTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            // record returns True so callers that expect a bool answer receive one.
            ASSERT_TRUE( ScriptEnvironment::run( "calls = []\ndef record(*args):\n    calls.append(args)\n    return True\n" ) );
            // eval hands back a reference that the fixture owns until TearDown; every listener
            // built in a test is given this same function.
            m_record = ScriptEnvironment::eval( "record" );
            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            // Py_XDECREF also accepts null, so a failed eval in SetUp does not crash the
            // tear-down.
            Py_XDECREF( m_record );
        }

        PyObject * m_record = nullptr;
    };
}

TEST_F( ScriptListenersTest, SchedulesAndTimingsCallTheScriptBack )
{
    Tavik::FactoryPtr schedules = new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::ScheduleManager>>();
    Tavik::ScheduleManager * manager = static_cast<Tavik::ScheduleManager *>(schedules->createObject());
    manager->setServiceProvider( ScriptEnvironment::provider() );

    Tavik::ScheduleListenerPtr first = new Tavik::FactorableUnique<Tavik::PyObjectScheduleListener>();
    static_cast<Tavik::PyObjectScheduleListener *>(first.get())->initialize( ScriptEnvironment::provider(), m_record );
    Tavik::ScheduleListenerPtr second = new Tavik::FactorableUnique<Tavik::PyObjectScheduleListener>();
    static_cast<Tavik::PyObjectScheduleListener *>(second.get())->initialize( ScriptEnvironment::provider(), m_record );

    std::uint32_t due = manager->schedule( 0.01f, first );
    std::uint32_t removed = manager->schedule( 10.f, second );
    // Dropping the test's pointers leaves the manager as the only holder; the calls that still
    // arrive below show it keeps both listeners alive.
    first = nullptr;
    second = nullptr;

    // After this one update only the first schedule has completed, reported as (due, False); the
    // second is still pending.
    manager->update( 0.f, 16.f );
    // Removing the pending schedule succeeds and notifies its listener with (removed, True), the
    // second entry of calls.
    EXPECT_TRUE( manager->remove( removed ) );
    expectScript( "calls == [(" + std::to_string( due ) + ", False), (" + std::to_string( removed ) + ", True)]" );
    manager->destroy();

    // Empties calls so the timing checks compare from an empty list.
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()" ) );

    Tavik::FactoryPtr timings = new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::TimingManager>>();
    Tavik::TimingManager * timing = static_cast<Tavik::TimingManager *>(timings->createObject());
    timing->setServiceProvider( ScriptEnvironment::provider() );

    // The script's True answer does not end a timing: only its removal does.
    std::uint32_t id = timing->timing( false, false, 0.f, new Tavik::MyTimingListener( ScriptEnvironment::provider(), m_record ) );
    // Each update reports the timing with the timing value of that step and False: 16.0 here, 20.0
    // on the next update.
    timing->update( 0.f, 16.f );
    timing->update( 16.f, 20.f );
    // Removal notifies the listener once more, with 0.0 and True.
    EXPECT_TRUE( timing->remove( id ) );
    // An update after removal adds nothing: calls holds exactly three entries.
    timing->update( 36.f, 16.f );
    std::string n = std::to_string( id );
    expectScript( "calls == [(" + n + ", 16.0, False), (" + n + ", 20.0, False), (" + n + ", 0.0, True)]" );
    timing->destroy();
}

TEST_F( ScriptListenersTest, SceneSwitchCallbacksGetTheScenesScriptObject )
{
    Tavik::NodeServiceInterface * nodeService = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );
    // A plain Scene node from the node service serves as the scene handed to the callbacks.
    Tavik::Node * scene = nodeService->createNode( ScriptEnvironment::cs( "Scene" ) );

    // A scene made by the node service has no script class of a game: it crosses as a Scene.
    Tavik::SceneChangeCallbackInterfacePtr change = new Tavik::FactorableUnique<Tavik::PythonSceneChangeCallback>( m_record );
    // A null scene crosses as None.
    change->onSceneChange( nullptr, false );
    change->onSceneChange( scene, false );
    // The same scene passed again crosses as a value equal to the first one; only the flag
    // differs.
    change->onSceneChange( scene, true );

    Tavik::SceneRemoveCallbackInterfacePtr remove = new Tavik::FactorableUnique<Tavik::PythonSceneRemoveCallback>( m_record );
    // The remove callback passes no arguments, so record stores an empty tuple.
    remove->onSceneRemove();

    expectScript( "calls[0] == (None, False) and type(calls[1][0]) is Tavik.Scene and calls[1][1] == False and calls[2] == (calls[1][0], True) and calls[3] == ()" );

    // Clearing calls first drops the script tuples that hold the scene's script object before the
    // node is destroyed.
    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()" ) );
    scene->destroy();
}

TEST_F( ScriptListenersTest, EngineEventsReachScriptCallablesThroughTheBinding )
{
    Tavik::Eventable events;

    PyObject * kwds = ScriptEnvironment::eval( "{'onActivate': record, 'other': 1}" );
    ASSERT_NE( kwds, nullptr );

    bool exist = false;
    // registerEvent looks up onActivate in the dict, reports through exist that it was there, and
    // takes it out of the dict. The other key stays, so the size falls from two to one.
    EXPECT_TRUE( events.registerEvent( Tavik::EVENT_ACTIVATE, "onActivate", Tavik::scriptobject( kwds ), &exist ) );
    EXPECT_TRUE( exist );
    EXPECT_EQ( PyDict_Size( kwds ), 1 );
    Py_DECREF( kwds );

    Tavik::EventCallResult call;
    // The call result is bound to the callable registered for EVENT_ACTIVATE.
    call.initialize( ScriptEnvironment::provider(), Tavik::EVENT_ACTIVATE, events.getEvent( Tavik::EVENT_ACTIVATE ) );

    bool answer = false;
    // The format string builds the argument tuple (7, None); record's True becomes answer.
    EXPECT_TRUE( call.callBool( answer, false, "(iO)", 7, Py_None ) );
    EXPECT_TRUE( answer );
    expectScript( "calls == [(7, None)]" );
}
