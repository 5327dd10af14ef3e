/*
 * Fills the version and memory structures from uname and sysinfo, checking each structure's size
 * field first and setting the last error from errno when a system call fails.
 */
#include "Host/System/SystemInfo.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
    // Reads leading digits and skips one following '.': "6.8.0-45" gives 6, then 8, then 0,
    // stopping at '-'. A missing number gives 0 and leaves _text where it was.
    DWORD s_takeNumber( const char *& _text )
    {
        DWORD value = 0;

        while( *_text >= '0' && *_text <= '9' )
        {
            value = value * 10 + static_cast<DWORD>(*_text - '0');
            ++_text;
        }

        if( *_text == '.' )
        {
            ++_text;
        }

        return value;
    }
}

BOOL GetVersionExW( LPOSVERSIONINFOW _versionInformation )
{
    // A wrong size field answers ERROR_INSUFFICIENT_BUFFER.
    if( _versionInformation == nullptr || _versionInformation->dwOSVersionInfoSize != sizeof( OSVERSIONINFOW ) )
    {
        SetLastError( ERROR_INSUFFICIENT_BUFFER );

        return FALSE;
    }

    struct utsname name;
    if( ::uname( &name ) != 0 )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return FALSE;
    }

    const char * release = name.release;
    _versionInformation->dwMajorVersion = s_takeNumber( release );
    _versionInformation->dwMinorVersion = s_takeNumber( release );
    _versionInformation->dwBuildNumber = s_takeNumber( release );
    _versionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;

    std::u16string text;
    HostPath::toWide( std::string( name.sysname ) + " " + name.release, text );

    // One character is kept for the terminator, so at most 127 characters are copied and a longer
    // text is cut.
    size_t capacity = sizeof( _versionInformation->szCSDVersion ) / sizeof( WCHAR ) - 1;
    size_t length = text.copy( _versionInformation->szCSDVersion, capacity );
    _versionInformation->szCSDVersion[length] = 0;

    return TRUE;
}

BOOL GlobalMemoryStatusEx( LPMEMORYSTATUSEX _buffer )
{
    if( _buffer == nullptr || _buffer->dwLength != sizeof( MEMORYSTATUSEX ) )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return FALSE;
    }

    struct sysinfo info;
    if( ::sysinfo( &info ) != 0 )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return FALSE;
    }

    // sysinfo counts memory in units of mem_unit bytes; multiplying by a 64-bit unit keeps the
    // byte totals in 64 bits.
    DWORDLONG unit = info.mem_unit;

    _buffer->ullTotalPhys = info.totalram * unit;
    _buffer->ullAvailPhys = (info.freeram + info.bufferram) * unit;
    _buffer->ullTotalPageFile = (info.totalram + info.totalswap) * unit;
    _buffer->ullAvailPageFile = (info.freeram + info.bufferram + info.freeswap) * unit;
    // Percentage of physical memory in use: 16 GiB total with 4 GiB available gives 100 - 25 = 75;
    // a zero total gives 0.
    _buffer->dwMemoryLoad = _buffer->ullTotalPhys == 0 ? 0 : static_cast<DWORD>(100 - (_buffer->ullAvailPhys * 100) / _buffer->ullTotalPhys);

    // The whole 47-bit user address space of x86-64.
    _buffer->ullTotalVirtual = 0x7FFFFFFFFFFFull;
    // Always reported as the whole user address space; nothing measures what the process has used.
    _buffer->ullAvailVirtual = _buffer->ullTotalVirtual;
    _buffer->ullAvailExtendedVirtual = 0;

    return TRUE;
}
