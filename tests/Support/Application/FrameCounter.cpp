// Preloaded into the program by tests and benchmarks (LD_PRELOAD): counts the frames it shows
// by the buffer swaps it asks of SDL, and at each count of DOVALINE_FRAME_MARKS (counts
// separated by blanks, rising) appends "count residentKilobytes microseconds indices" to the
// file DOVALINE_FRAME_REPORT: the monotonic clock read after the GPU has finished the frame,
// and the indices drawn so far (glDrawElementsBaseVertex, the one draw call the program makes;
// six to a quad). At the last mark it asks the program to close as the system does (SIGTERM),
// so the run ends with the full shut-down. The program itself knows nothing of it.

#include <dlfcn.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct SDL_Window;

namespace
{
    typedef void (*TSwapWindow)( SDL_Window * );
    typedef void * (*TGetProcAddress)( const char * );
    typedef void (*TFinish)();
    typedef void (*TDrawElementsBaseVertex)( unsigned int, int, unsigned int, const void *, int );

    TGetProcAddress s_getProcAddress()
    {
        static TGetProcAddress get = reinterpret_cast<TGetProcAddress>(::dlsym( RTLD_NEXT, "SDL_GL_GetProcAddress" ));

        return get;
    }

    TDrawElementsBaseVertex s_drawElementsBaseVertex = nullptr;
    unsigned long long s_indices = 0;

    void s_countingDrawElementsBaseVertex( unsigned int _mode, int _count, unsigned int _type, const void * _indices, int _baseVertex )
    {
        s_indices += static_cast<unsigned long long>(_count);

        s_drawElementsBaseVertex( _mode, _count, _type, _indices, _baseVertex );
    }

    unsigned long long s_microseconds()
    {
        TGetProcAddress get = s_getProcAddress();
        static TFinish finish = get != nullptr ? reinterpret_cast<TFinish>(get( "glFinish" )) : nullptr;

        if( finish != nullptr )
        {
            finish();
        }

        struct timespec now = {};
        ::clock_gettime( CLOCK_MONOTONIC, &now );

        return static_cast<unsigned long long>(now.tv_sec) * 1000000ull + static_cast<unsigned long long>(now.tv_nsec) / 1000ull;
    }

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

extern "C" __attribute__((visibility( "default" ))) void * SDL_GL_GetProcAddress( const char * _name )
{
    TGetProcAddress get = s_getProcAddress();

    if( get == nullptr )
    {
        return nullptr;
    }

    void * function = get( _name );

    if( function != nullptr && std::strcmp( _name, "glDrawElementsBaseVertex" ) == 0 )
    {
        s_drawElementsBaseVertex = reinterpret_cast<TDrawElementsBaseVertex>(function);

        return reinterpret_cast<void *>(&s_countingDrawElementsBaseVertex);
    }

    return function;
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
            std::fprintf( report, "%lu %ld %llu %llu\n", counter.frames, s_residentKilobytes(), s_microseconds(), s_indices );
            std::fclose( report );
        }
    }

    if( counter.next == counter.marks.size() )
    {
        ::kill( ::getpid(), SIGTERM );
    }
}
