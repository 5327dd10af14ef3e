// Starting the script service and importing a pak of 50 compiled modules, in milliseconds,
// against a plain start of the same interpreter that reads, inflates, unmarshals and runs the
// same 50 files itself.
#include "Support/Script/ScriptEnvironment.h"

#include "Script/ScriptEngine/ScriptEngine.h"

#include "quillet/quillet.h"

#include <benchmark/benchmark.h>

#include <marshal.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    // Modules per iteration; both benchmarks walk s_names, so each imports this many.
    constexpr int module_count = 50;

    std::filesystem::path s_folder;
    std::vector<std::string> s_names;

    // Every module has the same text apart from VALUE: 20 functions and one class. In source(3),
    // VALUE is 3 and f2 returns [a * b + 0, a * b + 1].
    std::string source( int _index )
    {
        std::string text = "import builtins\nVALUE = " + std::to_string( _index ) + "\n";

        for( int function = 0; function != 20; ++function )
        {
            text += "def f" + std::to_string( function ) + "(a, b=2, *rest):\n    return [a * b + i for i in range(" + std::to_string( function ) + ")]\n";
        }

        text += "class Thing:\n    def __init__(self):\n        self.values = {'a': 1, 'b': (2, 3)}\n";

        return text;
    }

    void setUp()
    {
        ScriptEnvironment::Files files;

        for( int index = 0; index != module_count; ++index )
        {
            std::string name = "startup_module_" + std::to_string( index );
            s_names.push_back( name );
            // BM_StartAndImportPlain reads these same bytes, so they must start with a 4-byte
            // little-endian inflated size, hold zlib data from offset 8, and inflate to 8 bytes
            // before the marshalled code.
            files["scripts/" + name + ".pyz"] = ScriptEnvironment::module( source( index ), name + ".py" );
        }

        // The pak is mounted as startup, the name BM_StartAndImportService passes to
        // addModulePath.
        ScriptEnvironment::mountFolderPak( "startup", files );

        // The process id in the folder name keeps concurrent runs from writing into one folder.
        s_folder = std::filesystem::temp_directory_path() / ("dovaline-startup-bench-" + std::to_string( ::getpid() ));
        std::filesystem::create_directories( s_folder );

        for( const ScriptEnvironment::Files::value_type & file : files )
        {
            // filename() drops the scripts/ prefix, so each file lands as name.pyz directly in
            // s_folder, where BM_StartAndImportPlain reads it.
            std::ofstream out( s_folder / std::filesystem::path( file.first ).filename(), std::ios::binary );
            out.write( file.second.data(), (std::streamsize)file.second.size() );
        }

        // Each run starts an interpreter of its own.
        ScriptEnvironment::stop();
    }

    std::string readFile( const std::filesystem::path & _path )
    {
        std::ifstream file( _path, std::ios::binary );
        std::ostringstream bytes;
        bytes << file.rdbuf();

        return bytes.str();
    }
}

static void BM_StartAndImportService( benchmark::State & _state )
{
    for( auto _ : _state )
    {
        // A new engine each iteration, finalized at its end, so every timed run includes the whole
        // start.
        Tavik::ScriptEngine engine;
        engine.setServiceProvider( ScriptEnvironment::provider() );

        if( engine.initialize() == false )
        {
            _state.SkipWithError( "start failed" );
            break;
        }

        Tavik::TVectorScriptModulePack packs;
        // The path scripts/ matches the prefix of the keys given to mountFolderPak in setUp.
        packs.push_back( Tavik::ScriptModulePack{ScriptEnvironment::cs( "scripts/" ), tessel::const_string(), tessel::const_string()} );
        engine.addModulePath( ScriptEnvironment::cs( "startup" ), packs );

        for( const std::string & name : s_names )
        {
            PyObject * module = (PyObject *)engine.importModule( ScriptEnvironment::cs( name.c_str() ) );

            if( module == nullptr )
            {
                _state.SkipWithError( "import failed" );
                break;
            }

            // importModule's result is released here once the import is done.
            Py_DECREF( module );
        }

        engine.finalize();
    }
}

static void BM_StartAndImportPlain( benchmark::State & _state )
{
    for( auto _ : _state )
    {
        // Each iteration starts and finalizes its own interpreter, matching the service run.
        quillet::initialize( false, false );

        for( const std::string & name : s_names )
        {
            std::string file = readFile( s_folder / (name + ".pyz") );

            // Bytes are read unsigned so none sign-extend, and the top byte is widened before its
            // 24-bit shift; bytes 0x10 0x27 0x00 0x00 give 10,000.
            std::uint32_t size = (std::uint8_t)file[0] | ((std::uint8_t)file[1] << 8) | ((std::uint8_t)file[2] << 16) | ((std::uint32_t)(std::uint8_t)file[3] << 24);
            std::string payload( size, '\0' );
            uLongf length = size;
            // The compressed data starts at offset 8; length comes back as the size actually
            // inflated.
            uncompress( (Bytef *)payload.data(), &length, (const Bytef *)file.data() + 8, (uLong)(file.size() - 8) );

            // The first 8 inflated bytes come before the marshalled code object, so reading starts
            // after them.
            PyObject * code = PyMarshal_ReadObjectFromString( payload.data() + 8, (Py_ssize_t)length - 8 );
            // Runs the code as a module under the same name, the plain counterpart of
            // importModule.
            PyObject * module = code != nullptr ? PyImport_ExecCodeModule( name.c_str(), code ) : nullptr;

            if( module == nullptr )
            {
                _state.SkipWithError( "import failed" );
                break;
            }

            Py_DECREF( module );
            Py_DECREF( code );
        }

        quillet::finalize();
    }
}

BENCHMARK( BM_StartAndImportService )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_StartAndImportPlain )->Unit( benchmark::kMillisecond );

int main( int _argc, char ** _argv )
{
    setUp();

    benchmark::Initialize( &_argc, _argv );
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    // The error_code overload reports a failed removal in ignored instead of throwing.
    std::filesystem::remove_all( s_folder, ignored );

    return 0;
}
