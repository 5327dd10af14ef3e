// Preloaded into the program by tests (LD_PRELOAD): counts the frames it shows by the buffer
// swaps it asks of SDL, and at each count of DOVALINE_FRAME_MARKS (counts separated by blanks,
// rising) appends "count residentKilobytes" to the file DOVALINE_FRAME_REPORT. At the last
// mark it asks the program to close as the system does (SIGTERM), so the run ends with the full
// shut-down. The program itself knows nothing of it.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct SDL_Window;

namespace
{
    typedef void (*TSwapWindow)( SDL_Window * );

    struct Counter
    {
        Counter()
        {
            const char * marks = std::getenv( "DOVALINE_FRAME_MARKS" );
            const char * report = std::getenv( "DOVALINE_FRAME_REPORT" );

            if( report != nullptr )
            {
                path = report;
            }

            for( const char * cursor = marks; cursor != nullptr && *cursor != '\0'; )
            {
                char * end = nullptr;
                unsigned long mark = std::strtoul( cursor, &end, 10 );

                if( end == cursor )
                {
                    break;
                }

                this->marks.push_back( mark );
                cursor = end;
            }
        }

        unsigned long frames = 0;
        std::size_t next = 0;
        std::vector<unsigned long> marks;
        const char * path = nullptr;
    };

    Counter & s_counter()
    {
        static Counter counter;

        return counter;
    }

    long s_residentKilobytes()
    {
        FILE * status = std::fopen( "/proc/self/status", "r" );
        if( status == nullptr )
        {
            return 0;
        }

        char line[256];
        long resident = 0;
        while( std::fgets( line, sizeof( line ), status ) != nullptr )
        {
            if( std::strncmp( line, "VmRSS:", 6 ) == 0 )
            {
                resident = std::atol( line + 6 );
            }
        }

        std::fclose( status );

        return resident;
    }
}

extern "C" __attribute__((visibility( "default" ))) void SDL_GL_SwapWindow( SDL_Window * _window )
{
    static TSwapWindow swap = reinterpret_cast<TSwapWindow>(::dlsym( RTLD_NEXT, "SDL_GL_SwapWindow" ));

    if( swap != nullptr )
    {
        swap( _window );
    }

    Counter & counter = s_counter();
    ++counter.frames;

    if( counter.next == counter.marks.size() || counter.frames != counter.marks[counter.next] )
    {
        return;
    }

    ++counter.next;

    if( counter.path != nullptr )
    {
        if( FILE * report = std::fopen( counter.path, "a" ) )
        {
            std::fprintf( report, "%lu %ld\n", counter.frames, s_residentKilobytes() );
            std::fclose( report );
        }
    }

    if( counter.next == counter.marks.size() )
    {
        ::kill( ::getpid(), SIGTERM );
    }
}
