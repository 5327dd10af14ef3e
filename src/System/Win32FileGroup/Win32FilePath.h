#pragma once

#include "Foundation/tessel/const_string.h"
#include "Host/Types.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    namespace Helper
    {
        // True when the relative path stays inside its group's folder: not absolute (no leading
        // separator, no drive), no NUL byte and no ".." name. A group opens, writes and deletes nothing else.
        bool isFileGroupPathInside( const tessel::const_string & _path );

        // True when the relative path names the group's folder itself: empty, or nothing but "."
        // names and separators.
        bool isFileGroupFolderItself( const tessel::const_string & _path );

        // The group's folder and the relative path joined into a MAX_PATH buffer through the
        // Windows layer. False after a log line naming _method when the join fails; a path that
        // would leave the folder gets a line of its own before it.
        bool concatenateFileGroupPath( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out );

        // For a write, a creation or a removal: concatenateFileGroupPath, and then the place the
        // platform path leads to, through links, must still lie in the group's folder. Reads may
        // follow links out (installed games link their data); changes may not. _followLast says
        // whether the operation goes through a link that is the last name (an open for writing)
        // or takes the link itself (a removal).
        bool concatenateFileGroupWritePath( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, bool _followLast, WCHAR * _out );

        // The file at the group's folder and relative path opened through the Windows layer, its
        // full path left in _filePath (MAX_PATH). INVALID_HANDLE_VALUE after a log line naming
        // _method when the path cannot be joined or the file cannot be opened.
        HANDLE createFileGroupFile( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, std::uint32_t _desiredAccess, std::uint32_t _sharedMode, std::uint32_t _creationDisposition, WCHAR * _filePath );
    }
}
