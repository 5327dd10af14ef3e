// A script that moves 1,000 sprites every frame through their methods, µs per call. The same
// frame against its limits, measured in the same run:
// - the script loop alone (no call), the floor of any binding;
// - the same method bound through pybind11, the library baseline;
// - the frame done by the engine directly, without a script.
#include "Support/Script/ScriptEnvironment.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Nodes/Sprite/Sprite.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <pybind11/embed.h>

#include <benchmark/benchmark.h>

#include <vector>

using namespace DovalineTest;

namespace
{
    // Sprites per frame; setUp creates this many, and runFrames and BM_FrameMoveEngine multiply
    // iterations by it, so the three must agree.
    constexpr int sprite_count = 1000;

    // Registers the pybind11 baseline classes; Sprite exposes the same three methods the script
    // frames call, and getLocalPosition returns a copy rather than a reference into the sprite.
    PYBIND11_EMBEDDED_MODULE( pybsprites, m )
    {
        pybind11::class_<mt::vec3f>( m, "vec3f" )
            .def( pybind11::init<float, float, float>() );

        pybind11::class_<Tavik::Sprite>( m, "Sprite" )
            .def( "setLocalPosition", &Tavik::Sprite::setLocalPosition )
            .def( "getLocalPosition", &Tavik::Sprite::getLocalPosition, pybind11::return_value_policy::copy )
            .def( "setAngle", &Tavik::Sprite::setAngle );
    }

    PyObject * s_globals = nullptr;
    std::vector<Tavik::Sprite *> s_sprites;

    void setUp()
    {
        ScriptEnvironment::provider();

        Tavik::NodeServiceInterface * nodeService = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );

        // Borrowed dictionary of __main__, shared by the setup script and every evaluated frame,
        // so the names defined here are visible to the compiled expressions.
        s_globals = PyModule_GetDict( PyImport_AddModule( "__main__" ) );

        // The import registers the Sprite type with pybind11, which pybind11::cast below needs
        // before it can wrap a sprite.
        pybind11::module_::import( "pybsprites" );

        // Two lists of the same sprites, one wrapped by each binding, so both frames walk
        // identical objects.
        PyObject * quillet = PyList_New( 0 );
        pybind11::list pyb;

        for( int index = 0; index != sprite_count; ++index )
        {
            Tavik::Sprite * sprite = static_cast<Tavik::Sprite *>(nodeService->createNode( ScriptEnvironment::cs( "Sprite" ) ));
            s_sprites.push_back( sprite );

            PyList_Append( quillet, Tavik::pyobject( sprite->getEmbed() ) );
            // The reference policy leaves ownership with the engine: the sprites are destroyed
            // through destroy() in main, not by Python.
            pyb.append( pybind11::cast( sprite, pybind11::return_value_policy::reference ) );
        }

        PyDict_SetItemString( s_globals, "qsprites", quillet );
        PyDict_SetItemString( s_globals, "psprites", pyb.ptr() );
        // PyDict_SetItemString takes its own reference, so dropping the creation reference leaves
        // the dictionary as the list's holder; pyb is released the same way when it leaves scope.
        Py_DECREF( quillet );

        // The positions are built once here, so no frame times their construction; floor walks the
        // same list with no call, giving the per-sprite loop cost.
        PyRun_String(
            "import Tavik, pybsprites\n"
            "qpos = Tavik.vec3f(1, 2, 0)\n"
            "ppos = pybsprites.vec3f(1, 2, 0)\n"
            // One frame: each sprite placed, one call per sprite.
            "def frame(sprites, pos):\n"
            "    for s in sprites:\n"
            "        s.setLocalPosition(pos)\n"
            "def floor(sprites, pos):\n"
            "    for s in sprites:\n"
            "        pass\n"
            // A frame of reading and turning: two calls per sprite, one with a result.
            "def turn(sprites, angle):\n"
            "    for s in sprites:\n"
            "        s.getLocalPosition()\n"
            "        s.setAngle(angle)\n",
            Py_file_input, s_globals, s_globals );
    }

    void runFrames( benchmark::State & _state, const char * _code, int _callsPerSprite )
    {
        // Compiled once outside the timed loop as an expression, so each iteration only evaluates
        // one call of a frame function.
        PyObject * code = Py_CompileString( _code, "bench", Py_eval_input );

        for( auto _ : _state )
        {
            PyObject * result = PyEval_EvalCode( code, s_globals, s_globals );

            // A Python exception prints its traceback and marks the benchmark failed instead of
            // timing a broken frame.
            if( result == nullptr )
            {
                PyErr_Print();
                _state.SkipWithError( "script failed" );
                break;
            }

            Py_DECREF( result );
        }

        Py_DECREF( code );

        // Time per item is the time per call.
        _state.SetItemsProcessed( _state.iterations() * sprite_count * _callsPerSprite );
        // kIsRate divides the count by elapsed time and kInvert turns it into seconds per call, on
        // base 1000: 100 iterations of turn are 100 × 1,000 × 2 = 200,000 calls, which in 0.2 s is
        // 1,000,000 per second, shown as 1 µs per call.
        _state.counters["time_per_call"] = benchmark::Counter( double( _state.iterations() * sprite_count * _callsPerSprite ), benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000 );
    }
}

static void BM_FrameLoopFloor( benchmark::State & _state ) { runFrames( _state, "floor(qsprites, qpos)", 1 ); }
static void BM_FrameMoveQuillet( benchmark::State & _state ) { runFrames( _state, "frame(qsprites, qpos)", 1 ); }
static void BM_FrameMovePybind11( benchmark::State & _state ) { runFrames( _state, "frame(psprites, ppos)", 1 ); }
// turn makes two calls per sprite, getLocalPosition and setAngle, so 2 keeps time_per_call per
// call rather than per sprite.
static void BM_FrameTurnQuillet( benchmark::State & _state ) { runFrames( _state, "turn(qsprites, 0.5)", 2 ); }
static void BM_FrameTurnPybind11( benchmark::State & _state ) { runFrames( _state, "turn(psprites, 0.5)", 2 ); }

static void BM_FrameMoveEngine( benchmark::State & _state )
{
    mt::vec3f position( 1.f, 2.f, 0.f );

    for( auto _ : _state )
    {
        for( Tavik::Sprite * sprite : s_sprites )
        {
            sprite->setLocalPosition( position );
        }

        // Makes the compiler treat the sprite writes as done, so the inner loop cannot be dropped.
        benchmark::ClobberMemory();
    }

    // No time_per_call counter here; items per second counts one call per sprite, as the move
    // benchmarks do.
    _state.SetItemsProcessed( _state.iterations() * sprite_count );
}

BENCHMARK( BM_FrameLoopFloor )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_FrameMoveQuillet )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_FrameMovePybind11 )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_FrameTurnQuillet )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_FrameTurnPybind11 )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_FrameMoveEngine )->Unit( benchmark::kMicrosecond );

int main( int _argc, char ** _argv )
{
    setUp();

    benchmark::Initialize( &_argc, _argv );
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Drops the __main__ dictionary's references to both lists before the sprites they wrap are
    // destroyed.
    PyDict_DelItemString( s_globals, "qsprites" );
    PyDict_DelItemString( s_globals, "psprites" );

    for( Tavik::Sprite * sprite : s_sprites )
    {
        sprite->destroy();
    }

    return 0;
}
