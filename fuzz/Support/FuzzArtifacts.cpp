// Where a fuzz program leaves the inputs that failed: libFuzzer writes its crash-, leak-,
// timeout-, oom- and slow-unit- files at -artifact_prefix, the folder it runs in unless told
// otherwise. Every program of fuzz/ is built with this start, so that a program started by hand
// also writes them into the build folder (DOVALINE_FUZZ_ARTIFACTS, the prefix scripts/fuzz.sh
// gives), never into the tree. A prefix given on the command line wins.

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize( int * _argc, char *** _argv )
{
    static const char FLAG[] = "-artifact_prefix=";

    for( int index = 1; index < *_argc; ++index )
    {
        if( std::strncmp( (*_argv)[index], FLAG, sizeof( FLAG ) - 1 ) == 0 )
        {
            return 0;
        }
    }

    static std::string prefix = std::string( FLAG ) + DOVALINE_FUZZ_ARTIFACTS;
    static std::vector<char *> arguments;

    std::error_code error;
    std::filesystem::create_directories( std::filesystem::path( DOVALINE_FUZZ_ARTIFACTS ).parent_path(), error );

    arguments.assign( *_argv, *_argv + *_argc );
    arguments.insert( arguments.begin() + 1, &prefix[0] );
    arguments.push_back( nullptr );

    *_argc += 1;
    *_argv = arguments.data();

    return 0;
}
