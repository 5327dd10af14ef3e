/*
 * Serves a process snapshot from /proc. CreateToolhelp32Snapshot reads only the calling process's
 * status file and puts it first in the snapshot's list. Process32FirstW and Process32NextW share
 * s_fill, which hands out entries in list order and reads every other process, through
 * s_listOthers, only the first time a walk reaches the end of the list. The handle is a
 * HostSnapshot, and its list, listed flag and cursor hold the walk's state between calls.
 */
#include "Host/System/ToolHelp.h"

#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <string>
#include <vector>

#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18u
#endif

namespace
{
    // Name is the status file's Name: value with leading blanks and the line break removed.
    struct ProcessInfo
    {
        DWORD id;
        DWORD parentId;
        DWORD threads;
        std::string name;
    };

    // The calling process comes first and is read when the snapshot is taken; the others are
    // listed and read only when a walk goes past it, so that a caller looking for itself (the
    // overlay's thread count, every frame) reads one status file, not the whole process table.
    class HostSnapshot
        : public HostHandle
    {
    public:
        // processes[0] is always the calling process; next indexes the entry the following call
        // answers; listed records that /proc was read once.
        std::vector<ProcessInfo> processes;
        bool listed = false;
        size_t next = 0;
    };

    // Fields without a line in the file stay 0; "Name:\tbash\n" gives "bash". A process whose
    // status file cannot be opened is reported as missing.
    bool s_readStatus( DWORD _id, ProcessInfo & _info )
    {
        std::string path = "/proc/" + std::to_string( _id ) + "/status";

        FILE * file = std::fopen( path.c_str(), "r" );
        if( file == nullptr )
        {
            return false;
        }

        _info.id = _id;
        _info.parentId = 0;
        _info.threads = 0;

        char line[512];
        while( std::fgets( line, sizeof( line ), file ) != nullptr )
        {
            if( std::strncmp( line, "Name:", 5 ) == 0 )
            {
                _info.name = line + 5;
                _info.name.erase( 0, _info.name.find_first_not_of( " \t" ) );
                while( _info.name.empty() == false && (_info.name.back() == '\n' || _info.name.back() == '\r') )
                {
                    _info.name.pop_back();
                }
            }
            else if( std::strncmp( line, "PPid:", 5 ) == 0 )
            {
                _info.parentId = static_cast<DWORD>(std::strtoul( line + 5, nullptr, 10 ));
            }
            else if( std::strncmp( line, "Threads:", 8 ) == 0 )
            {
                _info.threads = static_cast<DWORD>(std::strtoul( line + 8, nullptr, 10 ));
            }
        }

        std::fclose( file );

        return true;
    }

    // listed is set first, so a failure to open /proc is not retried and the walk ends after the
    // calling process.
    void s_listOthers( HostSnapshot * _snapshot )
    {
        _snapshot->listed = true;

        DIR * folder = ::opendir( "/proc" );
        if( folder == nullptr )
        {
            return;
        }

        const DWORD self = static_cast<DWORD>(::getpid());

        while( struct dirent * entry = ::readdir( folder ) )
        {
            char * end = nullptr;
            unsigned long id = std::strtoul( entry->d_name, &end, 10 );
            // Skips names that are not wholly digits, such as "self", and the calling process,
            // which is already first.
            if( end == entry->d_name || *end != 0 || static_cast<DWORD>(id) == self )
            {
                continue;
            }

            ProcessInfo info;
            // A process that ended meanwhile is simply not in the snapshot.
            if( s_readStatus( static_cast<DWORD>(id), info ) == true )
            {
                _snapshot->processes.push_back( info );
            }
        }

        ::closedir( folder );
    }

    // A first call restarts at entry 0 without reading /proc again: a walk after a full walk
    // answers the same entries, with other processes as they were when first listed.
    BOOL s_fill( HANDLE _snapshot, PROCESSENTRY32W * _entry, bool _first )
    {
        HostSnapshot * snapshot = HostHandle::cast<HostSnapshot>( _snapshot );
        if( snapshot == nullptr || _entry == nullptr || _entry->dwSize != sizeof( PROCESSENTRY32W ) )
        {
            SetLastError( ERROR_INVALID_PARAMETER );

            return FALSE;
        }

        if( _first == true )
        {
            snapshot->next = 0;
        }

        if( snapshot->next >= snapshot->processes.size() && snapshot->listed == false )
        {
            s_listOthers( snapshot );
        }

        if( snapshot->next >= snapshot->processes.size() )
        {
            SetLastError( ERROR_NO_MORE_FILES );

            return FALSE;
        }

        // Post-increment moves the cursor past the entry being answered.
        const ProcessInfo & info = snapshot->processes[snapshot->next++];

        DWORD size = _entry->dwSize;
        // Zeroing the entry keeps szExeFile terminated, since at most MAX_PATH - 1 characters are
        // copied; a name that cannot be converted leaves it empty.
        std::memset( _entry, 0, sizeof( PROCESSENTRY32W ) );
        _entry->dwSize = size;
        _entry->th32ProcessID = info.id;
        _entry->th32ParentProcessID = info.parentId;
        _entry->cntThreads = info.threads;

        std::u16string name;
        if( HostPath::toWide( info.name, name ) == true )
        {
            size_t length = name.size() < MAX_PATH - 1 ? name.size() : MAX_PATH - 1;
            name.copy( _entry->szExeFile, length );
        }

        return TRUE;
    }
}

// _processId is ignored and only the TH32CS_SNAPPROCESS bit is checked. An unreadable status file
// for the calling process answers ERROR_ACCESS_DENIED.
HANDLE CreateToolhelp32Snapshot( DWORD _flags, DWORD _processId )
{
    (void)_processId;

    if( (_flags & TH32CS_SNAPPROCESS) == 0 )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return INVALID_HANDLE_VALUE;
    }

    ProcessInfo self;
    if( s_readStatus( static_cast<DWORD>(::getpid()), self ) == false )
    {
        SetLastError( ERROR_ACCESS_DENIED );

        return INVALID_HANDLE_VALUE;
    }

    HostSnapshot * snapshot = new HostSnapshot();
    snapshot->processes.push_back( self );

    return static_cast<HostHandle *>(snapshot);
}

BOOL Process32FirstW( HANDLE _snapshot, PROCESSENTRY32W * _entry )
{
    return s_fill( _snapshot, _entry, true );
}

BOOL Process32NextW( HANDLE _snapshot, PROCESSENTRY32W * _entry )
{
    return s_fill( _snapshot, _entry, false );
}
