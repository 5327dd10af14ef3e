/*
 * Emulates Windows dynamic-library loading on top of dlopen. A few system library names are
 * answered from a built-in table of fixed exports, and any other name goes through a file search.
 * Each successful load allocates a HostLibrary record and registers its address, as the HMODULE,
 * in a mutex-guarded set. GetProcAddress and FreeLibrary act only on handles found in that set.
 * Paths are anchored on the executable's location read from /proc/self/exe.
 */
#include "Host/Library/LibraryApi.h"
#include "Host/Console/Console.h"
#include "Host/Direct3D9/Direct3D9Module.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    BOOL s_setProcessDPIAware()
    {
        // The stand-in's windows are never scaled behind the engine's back.
        return TRUE;
    }

    // One built-in export; GetProcAddress matches its name case-sensitively with strcmp.
    struct SystemExport
    {
        const char * name;
        FARPROC function;
    };

    // One built-in library; LoadLibraryW matches its name case-insensitively against the whole
    // requested name.
    struct SystemLibrary
    {
        const char * name;
        std::vector<SystemExport> exports;
    };

    // Marks a handle as one of ours, whichever kind.
    struct HostLibrary
    {
        // Null for a built-in library, whose exports come from system instead.
        void * dl;
        // Null for a library opened with dlopen.
        const SystemLibrary * system;
    };

    // The table is built once, on the first call, so the Direct3D 9 entry point is fetched at that
    // moment.
    const std::vector<SystemLibrary> & s_systemLibraries()
    {
        static const std::vector<SystemLibrary> libraries = {
            {"user32.dll", {{"SetProcessDPIAware", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&s_setProcessDPIAware))}}},
            {"kernel32.dll", {{"AttachConsole", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&AttachConsole))}}},
            // Direct3D 9 is the stand-in's own, linked in; the render system still loads it by name.
            {"d3d9.dll", {{"Direct3DCreate9", reinterpret_cast<FARPROC>(HostDirect3D9GetProcAddress( "Direct3DCreate9" ))}}},
        };

        return libraries;
    }

    // Guards only the set; the records it points to are not locked.
    std::mutex s_librariesMutex;
    std::set<HostLibrary *> s_libraries;

    // The handle is looked up before it is dereferenced, so an unknown or already freed handle
    // answers null.
    HostLibrary * s_findLibrary( HMODULE _module )
    {
        HostLibrary * library = reinterpret_cast<HostLibrary *>(_module);

        std::lock_guard<std::mutex> lock( s_librariesMutex );

        if( s_libraries.find( library ) == s_libraries.end() )
        {
            return nullptr;
        }

        return library;
    }

    // Every load makes a new record, even for a name already loaded, so two loads need two
    // FreeLibrary calls.
    HMODULE s_addLibrary( void * _dl, const SystemLibrary * _system )
    {
        HostLibrary * library = new HostLibrary{_dl, _system};

        std::lock_guard<std::mutex> lock( s_librariesMutex );
        s_libraries.insert( library );

        return reinterpret_cast<HMODULE>(library);
    }

    // readlink does not terminate its output, so the text is taken by its returned length.
    bool s_programPath( std::string & _path )
    {
        char buffer[PATH_MAX];
        ssize_t length = ::readlink( "/proc/self/exe", buffer, sizeof( buffer ) - 1 );

        if( length <= 0 )
        {
            SetLastError( HostErrorFromErrno( errno ) );

            return false;
        }

        _path.assign( buffer, static_cast<size_t>(length) );

        return true;
    }
}

// A built-in name matches only as a whole name without a folder; for example "USER32.DLL" matches,
// but "./user32.dll" goes on to the file search.
HMODULE LoadLibraryW( LPCWSTR _libFileName )
{
    std::string name;
    if( HostPath::toNative( _libFileName, name ) == false || name.empty() == true )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return nullptr;
    }

    for( const SystemLibrary & system : s_systemLibraries() )
    {
        if( ::strcasecmp( system.name, name.c_str() ) == 0 )
        {
            SetLastError( ERROR_SUCCESS );

            return s_addLibrary( nullptr, &system );
        }
    }

    std::string folder;
    std::string base;

    std::string::size_type slash = name.find_last_of( '/' );

    if( slash == std::string::npos )
    {
        if( s_programPath( folder ) == false )
        {
            SetLastError( ERROR_MOD_NOT_FOUND );

            return nullptr;
        }

        // Keeps the trailing slash: "/opt/game/game" becomes "/opt/game/".
        folder.erase( folder.find_last_of( '/' ) + 1 );

        base = name;
    }
    else
    {
        folder = name.substr( 0, slash + 1 );
        base = name.substr( slash + 1 );
    }

    // For "fmod" in "/opt/game/", the tries are "/opt/game/fmod", "/opt/game/libfmod.so" and
    // "/opt/game/fmod.so".
    const std::string candidates[] = {
        folder + base,
        folder + "lib" + base + ".so",
        folder + base + ".so"
    };

    for( const std::string & candidate : candidates )
    {
        // A folder of that name is no library: the search goes on to the next form.
        struct stat status;
        if( ::stat( candidate.c_str(), &status ) != 0 || S_ISDIR( status.st_mode ) )
        {
            continue;
        }

        // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
        // keeps the library's symbols out of the global namespace.
        void * dl = ::dlopen( candidate.c_str(), RTLD_NOW | RTLD_LOCAL );

        // The first existing candidate decides: when it fails to open, the later forms are not
        // tried.
        if( dl == nullptr )
        {
            // The file is there but is no loadable library for this program.
            SetLastError( ERROR_BAD_EXE_FORMAT );

            return nullptr;
        }

        SetLastError( ERROR_SUCCESS );

        return s_addLibrary( dl, nullptr );
    }

    SetLastError( ERROR_MOD_NOT_FOUND );

    return nullptr;
}

FARPROC GetProcAddress( HMODULE _module, LPCSTR _procName )
{
    HostLibrary * library = s_findLibrary( _module );

    // A null procedure name is reported as ERROR_INVALID_HANDLE, like an unknown module.
    if( library == nullptr || _procName == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );

        return nullptr;
    }

    if( library->system != nullptr )
    {
        for( const SystemExport & entry : library->system->exports )
        {
            if( std::strcmp( entry.name, _procName ) == 0 )
            {
                // A found built-in export leaves the last error as it was.
                return entry.function;
            }
        }

        SetLastError( ERROR_PROC_NOT_FOUND );

        return nullptr;
    }

    void * symbol = ::dlsym( library->dl, _procName );

    if( symbol == nullptr )
    {
        SetLastError( ERROR_PROC_NOT_FOUND );

        return nullptr;
    }

    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary( HMODULE _libModule )
{
    HostLibrary * library = reinterpret_cast<HostLibrary *>(_libModule);

    {
        // Removing the handle under the lock first makes a second FreeLibrary of the same handle
        // fail instead of closing it twice.
        std::lock_guard<std::mutex> lock( s_librariesMutex );

        if( s_libraries.erase( library ) == 0 )
        {
            SetLastError( ERROR_INVALID_HANDLE );

            return FALSE;
        }
    }

    BOOL result = TRUE;

    if( library->dl != nullptr && ::dlclose( library->dl ) != 0 )
    {
        SetLastError( ERROR_INVALID_HANDLE );

        result = FALSE;
    }

    // The record is deleted even when dlclose fails.
    delete library;

    return result;
}

DWORD GetModuleFileNameW( HMODULE _module, LPWSTR _fileName, DWORD _size )
{
    if( _module != nullptr || _fileName == nullptr || _size == 0 )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return 0;
    }

    std::string path;
    if( s_programPath( path ) == false )
    {
        return 0;
    }

    std::u16string wide;
    if( HostPath::toWide( path, wide ) == false )
    {
        SetLastError( ERROR_NO_UNICODE_TRANSLATION );

        return 0;
    }

    // For example, a 10-character path with _size 5 copies 4 characters and a terminator, then
    // answers 5.
    if( wide.size() + 1 > _size )
    {
        wide.copy( _fileName, _size - 1 );
        _fileName[_size - 1] = 0;

        SetLastError( ERROR_INSUFFICIENT_BUFFER );

        return _size;
    }

    wide.copy( _fileName, wide.size() );
    _fileName[wide.size()] = 0;

    SetLastError( ERROR_SUCCESS );

    return static_cast<DWORD>(wide.size());
}
