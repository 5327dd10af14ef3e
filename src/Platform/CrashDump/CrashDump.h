#pragma once

#include "Foundation/String.h"

#include "Host/System/CrashDump.h"

#include <string>

namespace Tavik
{
    // Where a crash of the process leaves its traces. Made once, complete before the filter is
    // installed, and never changed or freed, since the filter may run on any thread at any time.
    struct CrashDumpPaths
    {
        WString logPath;
        WString dumpPath;

        // The dump path as the file system takes it, converted ahead: the filter may not allocate.
        std::string dumpPathNative;
    };

    // Installs the filter that writes a dump to _dumpPath when the process crashes.
    void s_setupCrashDump( const WString & _logPath, const WString & _dumpPath );

    // Writes the dump and ends the process without the system's own crash handling.
    LONG s_crashDumpFilter( EXCEPTION_POINTERS * _pointers );

    // The paths in use, null before s_setupCrashDump.
    const CrashDumpPaths * s_getCrashDumpPaths();
}
