#pragma once

#include "Foundation/tessel/const_string.h"
#include "Host/Types.h"

namespace Tavik
{
    class ServiceProviderInterface;

    namespace Helper
    {
        // True when the relative path stays inside its group's folder: not absolute (no leading
        // separator, no drive) and no ".." name. A group opens, writes and deletes nothing else.
        bool isFileGroupPathInside( const tessel::const_string & _path );

        // The group's folder and the relative path joined into a MAX_PATH buffer through the
        // Windows layer. False, after a log line naming _method, for a path that would leave
        // the folder; false without a line when the join fails, which the caller reports.
        bool concatenateFileGroupPath( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out );
    }
}
