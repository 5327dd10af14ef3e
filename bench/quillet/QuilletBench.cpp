// Script calls into the engine through quillet and through pybind11, the same class bound both
// ways, timed in one interpreter. Every figure is meant as a ratio of the two.
#include "quillet/class_definition.h"
#include "quillet/quillet.h"

#include <pybind11/embed.h>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
    // One instance of this type, s_mover, is exposed under both bindings, so each call or property
    // read from either script acts on the same object.
    struct Mover
    {
        // Adds both offsets to the stored position and returns the new x; each call from the
        // script loop adds 1.0 to m_x, so after n calls m_x has grown by n.
        float move( float _x, float _y ) { m_x += _x; m_y += _y; return m_x; }
        float getSpeed() const { return m_speed; }
        void setSpeed( float _speed ) { m_speed = _speed; }

        float m_x = 0.f;
        float m_y = 0.f;
        float m_speed = 2.f;
    };

    // Built only from scripts; both bindings register its two-float constructor, so make()
    // measures the cost of construction through each binding.
    struct Point
    {
        Point() = default;
        Point( float _x, float _y ) : x( _x ), y( _y ) {}

        float x = 0.f;
        float y = 0.f;
    };

    Mover s_mover;

    // Defines the embedded module "pyb"; its body runs when setUp imports "pyb" and binds the same
    // members as the quillet side, so each pair of benchmarks compares like with like.
    PYBIND11_EMBEDDED_MODULE( pyb, m )
    {
        pybind11::class_<Mover>( m, "Mover" )
            .def( "move", &Mover::move )
            .def_property( "speed", &Mover::getSpeed, &Mover::setSpeed );

        pybind11::class_<Point>( m, "Point" )
            .def( pybind11::init<float, float>() )
            .def_readwrite( "x", &Point::x );
    }

    // Dict of __main__. The setup script and every timed expression run in it, so the helper
    // functions and the qmover and pmover entries defined there are visible to each benchmark.
    PyObject * s_globals = nullptr;

    void setUp()
    {
        // Must come before the module import and the class scopes below; quillet registers nothing
        // until it is initialized.
        quillet::initialize( false, false );

        PyObject * module = quillet::import_module( "qui" );
        // Making "qui" the current module is what places the Mover and Point registrations that
        // follow inside it.
        quillet::set_currentmodule( module );

        quillet::interface_scope<Mover>( "Mover", true )
            .define_method( "move", &Mover::move )
            .define_property( "speed", &Mover::getSpeed, &Mover::setSpeed );

        quillet::struct_scope<Point>( "Point", true )
            .define_constructor( quillet::init<float, float>() )
            .define_member( "x", &Point::x );

        // Both calls return borrowed references, so s_globals is never released.
        s_globals = PyModule_GetDict( PyImport_AddModule( "__main__" ) );

        PyObject * mover = quillet::ptr( &s_mover );
        PyDict_SetItemString( s_globals, "qmover", mover );
        // PyDict_SetItemString adds its own reference, so the local one is dropped right after
        // storing it.
        Py_DECREF( mover );

        pybind11::module_ pyb = pybind11::module_::import( "pyb" );
        // The reference policy keeps pybind11 from taking ownership of the namespace-scope object.
        pybind11::object pmover = pybind11::cast( &s_mover, pybind11::return_value_policy::reference );
        PyDict_SetItemString( s_globals, "pmover", pmover.ptr() );

        // Defines the loops every benchmark calls. empty() runs the same range loop with no body
        // and serves as the baseline to subtract from the others.
        PyRun_String(
            "import qui, pyb\n"
            "def call(m, n):\n"
            "    for i in range(n):\n"
            "        m.move(1.0, 2.0)\n"
            "def read(m, n):\n"
            "    for i in range(n):\n"
            "        m.speed\n"
            "def make(P, n):\n"
            "    for i in range(n):\n"
            "        P(1.0, 2.0)\n"
            "def empty(m, n):\n"
            "    for i in range(n):\n"
            "        pass\n",
            Py_file_input, s_globals, s_globals );
    }

    // Must equal the 1000 written in each benchmark expression, because the reported item count is
    // computed from it.
    constexpr int loop_count = 1000;

    void runLoop( benchmark::State & _state, const char * _code )
    {
        // Compiled once, outside the timed loop, so only evaluation is measured.
        PyObject * code = Py_CompileString( _code, "bench", Py_eval_input );

        for( auto _ : _state )
        {
            PyObject * result = PyEval_EvalCode( code, s_globals, s_globals );

            // On a Python exception the traceback is printed, the benchmark is marked failed and
            // the loop stops.
            if( result == nullptr )
            {
                PyErr_Print();
                _state.SkipWithError( "script failed" );
                break;
            }

            Py_DECREF( result );
        }

        Py_DECREF( code );
        // Items are iterations times loop_count; for example, 500 iterations report 500000 items,
        // which gives a per-call rate.
        _state.SetItemsProcessed( _state.iterations() * loop_count );
    }
}

static void BM_EmptyLoop( benchmark::State & _state ) { runLoop( _state, "empty(qmover, 1000)" ); }
static void BM_CallQuillet( benchmark::State & _state ) { runLoop( _state, "call(qmover, 1000)" ); }
static void BM_CallPybind11( benchmark::State & _state ) { runLoop( _state, "call(pmover, 1000)" ); }
static void BM_PropertyQuillet( benchmark::State & _state ) { runLoop( _state, "read(qmover, 1000)" ); }
static void BM_PropertyPybind11( benchmark::State & _state ) { runLoop( _state, "read(pmover, 1000)" ); }
static void BM_ConstructQuillet( benchmark::State & _state ) { runLoop( _state, "make(qui.Point, 1000)" ); }
static void BM_ConstructPybind11( benchmark::State & _state ) { runLoop( _state, "make(pyb.Point, 1000)" ); }

BENCHMARK( BM_EmptyLoop );
BENCHMARK( BM_CallQuillet );
BENCHMARK( BM_CallPybind11 );
BENCHMARK( BM_PropertyQuillet );
BENCHMARK( BM_PropertyPybind11 );
BENCHMARK( BM_ConstructQuillet );
BENCHMARK( BM_ConstructPybind11 );

int main( int _argc, char ** _argv )
{
    // The interpreter and both bindings have to exist before any benchmark runs.
    setUp();

    benchmark::Initialize( &_argc, _argv );
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Runs only after every benchmark has finished with the interpreter.
    quillet::finalize();

    return 0;
}
