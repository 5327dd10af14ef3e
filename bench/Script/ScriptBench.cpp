// Calls across the script service, each against the same work done without it:
// - script -> engine: a bound method of a node, through quillet and through pybind11;
// - engine -> script: an event call with two arguments, through the script service, through
//   pybind11 and through CPython's own call.
// Every figure is meant as a ratio against its baselines, measured in the same run.
#include "Support/Script/ScriptEnvironment.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Scene/Node/Node.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/class_definition.h"

#include <pybind11/embed.h>

#include <benchmark/benchmark.h>

using namespace DovalineTest;

namespace
{
    // Must equal the 1000000 written in the expressions of the three script benchmarks, since
    // items processed multiplies each iteration by it.
    constexpr int script_calls = 1000000;
    // Calls made per iteration by each engine-to-script benchmark.
    constexpr int event_calls = 100000;

    // Binds only isEnable, the same method given to the quillet node class in setUp, so both
    // bindings call the same C++ method.
    PYBIND11_EMBEDDED_MODULE( pyb, m )
    {
        pybind11::class_<Tavik::Node>( m, "Node" )
            .def( "isEnable", &Tavik::Node::isEnable );
    }

    PyObject * s_globals = nullptr;
    PyObject * s_handler = nullptr;
    Tavik::Node * s_node = nullptr;

    void setUp()
    {
        ScriptEnvironment::provider();

        // The node class gets its methods from the node API later; one for the measurement.
        quillet::class_definition<Tavik::Node>().define_method( "isEnable", &Tavik::Node::isEnable );

        Tavik::NodeServiceInterface * nodeService = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );
        // One node serves both bindings, so qnode and pnode reach the same object.
        s_node = nodeService->createNode( ScriptEnvironment::cs( "Node" ) );

        s_globals = PyModule_GetDict( PyImport_AddModule( "__main__" ) );

        PyDict_SetItemString( s_globals, "qnode", Tavik::pyobject( s_node->getEmbed() ) );

        pybind11::module_::import( "pyb" );
        // The reference policy keeps Python from owning the node, which main destroys; pnode is
        // released at the end of setUp while the dictionary holds its own reference.
        pybind11::object pnode = pybind11::cast( s_node, pybind11::return_value_policy::reference );
        PyDict_SetItemString( s_globals, "pnode", pnode.ptr() );

        // call and empty differ only in the method call, so their difference is the cost per call;
        // handler does nothing, so the engine-to-script figures measure only the calling path.
        PyRun_String(
            "def call(node, n):\n"
            "    for i in range(n):\n"
            "        node.isEnable()\n"
            "def empty(node, n):\n"
            "    for i in range(n):\n"
            "        pass\n"
            "count = 0\n"
            "def handler(i, flag):\n"
            "    pass\n",
            Py_file_input, s_globals, s_globals );

        // Borrowed reference, valid while __main__ keeps the name handler, which no code here
        // removes.
        s_handler = PyDict_GetItemString( s_globals, "handler" );
    }

    void runScript( benchmark::State & _state, const char * _code )
    {
        PyObject * code = Py_CompileString( _code, "bench", Py_eval_input );

        for( auto _ : _state )
        {
            PyObject * result = PyEval_EvalCode( code, s_globals, s_globals );

            if( result == nullptr )
            {
                PyErr_Print();
                _state.SkipWithError( "script failed" );
                break;
            }

            Py_DECREF( result );
        }

        Py_DECREF( code );
        // One iteration is one whole loop of script_calls calls, so 50 ms per iteration reads as
        // 20,000,000 items per second, 50 ns per call.
        _state.SetItemsProcessed( _state.iterations() * script_calls );
    }
}

static void BM_ScriptLoopFloor( benchmark::State & _state ) { runScript( _state, "empty(qnode, 1000000)" ); }
static void BM_ScriptToEngineQuillet( benchmark::State & _state ) { runScript( _state, "call(qnode, 1000000)" ); }
static void BM_ScriptToEnginePybind11( benchmark::State & _state ) { runScript( _state, "call(pnode, 1000000)" ); }

static void BM_EngineToScriptService( benchmark::State & _state )
{
    Tavik::ScriptServiceInterface * script = ScriptEnvironment::script();

    for( auto _ : _state )
    {
        for( int index = 0; index != event_calls; ++index )
        {
            // The two arguments match handler's parameters: the index and False.
            script->invokeCallable( Tavik::scriptobject( s_handler ), "(iO)", index, Py_False );
        }
    }

    _state.SetItemsProcessed( _state.iterations() * event_calls );
}

static void BM_EngineToScriptPybind11( benchmark::State & _state )
{
    // Borrowing adds a reference of its own, released when handler leaves scope, so the
    // dictionary's reference is untouched.
    pybind11::object handler = pybind11::reinterpret_borrow<pybind11::object>( s_handler );

    for( auto _ : _state )
    {
        for( int index = 0; index != event_calls; ++index )
        {
            // pybind11 converts index and false into Python objects on each call, as the other two
            // engine-to-script paths do.
            handler( index, false );
        }
    }

    _state.SetItemsProcessed( _state.iterations() * event_calls );
}

static void BM_EngineToScriptCPython( benchmark::State & _state )
{
    for( auto _ : _state )
    {
        for( int index = 0; index != event_calls; ++index )
        {
            // A new int per call, released after; Py_False is passed without a reference of its
            // own.
            PyObject * number = PyLong_FromLong( index );
            PyObject * args[2] = {number, Py_False};
            PyObject * result = PyObject_Vectorcall( s_handler, args, 2, nullptr );
            // The result is null if handler raised, hence the X variant.
            Py_XDECREF( result );
            Py_DECREF( number );
        }
    }

    _state.SetItemsProcessed( _state.iterations() * event_calls );
}

BENCHMARK( BM_ScriptLoopFloor )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_ScriptToEngineQuillet )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_ScriptToEnginePybind11 )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_EngineToScriptService )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_EngineToScriptPybind11 )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_EngineToScriptCPython )->Unit( benchmark::kMillisecond );

int main( int _argc, char ** _argv )
{
    setUp();

    benchmark::Initialize( &_argc, _argv );
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    PyDict_DelItemString( s_globals, "qnode" );
    PyDict_DelItemString( s_globals, "pnode" );
    // Destroyed after the wrappers are removed from __main__, so no global name still refers to
    // it.
    s_node->destroy();

    return 0;
}
