// Module functions of the script API, each against the same work done without the binding:
// - 10,000 schedules made by a script and fired in one frame, against the schedule manager
//   called directly with native listeners, and against plain CPython keeping and calling the
//   10,000 callables itself;
// - isKeyDown and getMouseX called from a script loop, against the same loop calling a
//   builtin of CPython, and against the input service called directly.
// Every figure is a ratio against its baselines, measured in the same run.
#include "Support/Script/ScriptEnvironment.h"
#include "Support/Script/ScriptPlayer.h"

#include "Support/TestApplication.h"

#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"

#include "Scene/Node/Node.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <benchmark/benchmark.h>

using namespace DovalineTest;

namespace
{
    // Schedules made and fired in each iteration of the schedule benchmarks.
    constexpr int schedules = 10000;
    constexpr int calls = 100000;

    PyObject * s_globals = nullptr;
    Tavik::InputServiceInterface * s_input = nullptr;

    // Each benchmark calls setUp itself because BENCHMARK_MAIN gives no hook before the runs.
    void setUp()
    {
        // s_globals is set only after the input service and arrow exist, so any later call returns
        // here and the services are made once.
        if( s_globals != nullptr )
        {
            return;
        }

        ScriptEnvironment::provider();
        ScriptPlayer::get();

        Tavik::TestApplication::get().contentResolution = Tavik::Resolution( 1024, 768 );

        Tavik::serviceCreateInputService( &s_input );
        s_input->setServiceProvider( ScriptEnvironment::provider() );
        s_input->initialize();
        // Registered in the provider; s_input keeps the same pointer for BM_IsKeyDownDirect.
        ScriptEnvironment::provider()->registerService( Tavik::InputServiceInterface::getStaticServiceName(), s_input );

        Tavik::NodeServiceInterface * nodes = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );
        Tavik::Node * arrow = nodes->createNode( ScriptEnvironment::cs( "Node" ) );
        arrow->setLocalPosition( mt::vec3f( 300.f, 200.f, 0.f ) );
        ScriptPlayer::get()->setArrow( arrow );

        s_globals = PyModule_GetDict( PyImport_AddModule( "__main__" ) );

        // make gives each schedule the delay 0.0 and cb; plain keeps n references to cb and calls
        // each with the same two arguments, the work make hands to the manager; builtin repeats
        // the keys loop with a CPython builtin in place of the binding.
        ScriptEnvironment::run(
            "from Tavik import schedule, isKeyDown, getMouseX\n"
            "fired = 0\n"
            "def cb(id, removed):\n"
            "    global fired\n"
            "    fired += 1\n"
            "def make(n):\n"
            "    for i in range(n):\n"
            "        schedule(0.0, cb)\n"
            "def plain(n):\n"
            "    kept = []\n"
            "    for i in range(n):\n"
            "        kept.append(cb)\n"
            "    for i, c in enumerate(kept):\n"
            "        c(i, False)\n"
            "def keys(n):\n"
            "    for i in range(n):\n"
            "        isKeyDown(65)\n"
            "def mouse(n):\n"
            "    for i in range(n):\n"
            "        getMouseX()\n"
            "def builtin(n):\n"
            "    for i in range(n):\n"
            "        abs(65)\n" );
    }

    // Calls a function of the setup script by name with one int argument; an exception is printed
    // and the iteration still counts.
    void runScript( const char * _function, int _n )
    {
        // Borrowed reference from __main__, looked up on each call.
        PyObject * function = PyDict_GetItemString( s_globals, _function );
        PyObject * result = PyObject_CallFunction( function, "i", _n );

        if( result == nullptr )
        {
            PyErr_Print();
        }

        Py_XDECREF( result );
    }

    void BM_ScheduleScript( benchmark::State & _state )
    {
        setUp();

        // Making the schedules and the frame that fires them are both timed, so each item is one
        // schedule made and fired.
        for( auto _ : _state )
        {
            runScript( "make", schedules );
            ScriptPlayer::get()->frame( 16.f );
        }

        _state.SetItemsProcessed( _state.iterations() * schedules );
    }

    // The same 10,000 events with native listeners that do a comparable amount of work.
    class CountingListener
        : public Tavik::ScheduleListener
    {
    public:
        void onScheduleComplete( std::uint32_t _id ) override { benchmark::DoNotOptimize( _id ); }
        void onScheduleStop( std::uint32_t _id ) override { benchmark::DoNotOptimize( _id ); }
    };

    void BM_ScheduleDirect( benchmark::State & _state )
    {
        setUp();

        Tavik::ScheduleManagerInterface * manager = ScriptPlayer::get()->getScheduleManager();

        for( auto _ : _state )
        {
            for( int index = 0; index != schedules; ++index )
            {
                // One allocation per schedule, as each script schedule also creates its own
                // callback.
                manager->schedule( 0.f, new Tavik::FactorableUnique<CountingListener>() );
            }

            ScriptPlayer::get()->frame( 16.f );
        }

        _state.SetItemsProcessed( _state.iterations() * schedules );
    }

    void BM_SchedulePlainPython( benchmark::State & _state )
    {
        setUp();

        // No frame here: plain both keeps and calls the callables within the one Python call.
        for( auto _ : _state )
        {
            runScript( "plain", schedules );
        }

        _state.SetItemsProcessed( _state.iterations() * schedules );
    }

    // _function names a function of the setup script; the captures below pass keys, mouse and
    // builtin.
    void BM_ScriptLoop( benchmark::State & _state, const char * _function )
    {
        setUp();

        for( auto _ : _state )
        {
            runScript( _function, calls );
        }

        _state.SetItemsProcessed( _state.iterations() * calls );
    }

    void BM_IsKeyDownDirect( benchmark::State & _state )
    {
        setUp();

        for( auto _ : _state )
        {
            for( int index = 0; index != calls; ++index )
            {
                // 65 matches the key code of the keys script, so the script figure and this one
                // query the same key.
                benchmark::DoNotOptimize( s_input->isKeyDown( 65 ) );
            }
        }

        _state.SetItemsProcessed( _state.iterations() * calls );
    }
}

BENCHMARK( BM_ScheduleScript )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_ScheduleDirect )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_SchedulePlainPython )->Unit( benchmark::kMillisecond );
// The third argument of BENCHMARK_CAPTURE becomes _function, so it must name a function defined in
// setUp.
BENCHMARK_CAPTURE( BM_ScriptLoop, isKeyDown, "keys" )->Unit( benchmark::kMillisecond );
BENCHMARK_CAPTURE( BM_ScriptLoop, getMouseX, "mouse" )->Unit( benchmark::kMillisecond );
BENCHMARK_CAPTURE( BM_ScriptLoop, builtin, "builtin" )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_IsKeyDownDirect )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
