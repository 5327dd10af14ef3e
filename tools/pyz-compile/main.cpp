// pyz-compile: compiles a game's Python scripts into the engine's .pyz modules and checks that
// each one loads. See README.md.
#include "pyz-compile/PyzCompiler.h"

#include "quillet/quillet.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    void usage()
    {
        std::fprintf( stderr,
            "usage: pyz-compile SOURCE_FOLDER OUTPUT_FOLDER   every .py below SOURCE_FOLDER\n"
            "       pyz-compile --check FILE.pyz...            whether the files load\n" );
    }

    // Checks each named file in turn, printing "loads" on stdout or the reason on stderr, and
    // returns 1 when any failed.
    int check( int _count, char ** _files )
    {
        int failed = 0;

        for( int index = 0; index != _count; ++index )
        {
            std::ifstream file( _files[index], std::ios::binary );
            std::ostringstream bytes;
            bytes << file.rdbuf();

            std::string error;

            // An unopened stream gives no bytes above; testing here reports "cannot be read"
            // instead of checkFile's "empty file".
            if( file.is_open() == false )
            {
                error = "cannot be read";
            }

            if( error.empty() == true && PyzCompiler::checkFile( bytes.str(), error ) == true )
            {
                std::printf( "%s: loads\n", _files[index] );

                continue;
            }

            std::fprintf( stderr, "%s: %s\n", _files[index], error.c_str() );
            ++failed;
        }

        return failed == 0 ? 0 : 1;
    }
}

int main( int _argc, char ** _argv )
{
    // "--check" selects check mode only with at least one file after it; "pyz-compile --check"
    // alone falls to the usage text.
    bool checking = _argc >= 3 && std::strcmp( _argv[1], "--check" ) == 0;

    if( checking == false && _argc != 3 )
    {
        usage();

        return 2;
    }

    // The engine's own interpreter and settings: the modules carry its magic.
    if( quillet::initialize( false, false ) == false )
    {
        std::fprintf( stderr, "pyz-compile: the interpreter does not start\n" );

        return 1;
    }

    int result = 0;

    if( checking == true )
    {
        result = check( _argc - 2, _argv + 2 );
    }
    else
    {
        std::vector<std::string> written;
        std::vector<std::string> errors;

        // Its return value only repeats whether errors is empty, which decides the exit code
        // below.
        PyzCompiler::compileFolder( _argv[1], _argv[2], written, errors );

        for( const std::string & path : written )
        {
            std::printf( "%s\n", path.c_str() );
        }

        for( const std::string & error : errors )
        {
            std::fprintf( stderr, "%s\n", error.c_str() );
        }

        std::printf( "%zu compiled, %zu failed\n", written.size(), errors.size() );

        // Exit codes: 0 when everything compiled and loaded, 1 on any failure or when the
        // interpreter does not start, 2 for wrong arguments.
        result = errors.empty() == true ? 0 : 1;
    }

    // Reached in both modes, so once the interpreter has started it is shut down before the
    // program exits.
    quillet::finalize();

    return result;
}
