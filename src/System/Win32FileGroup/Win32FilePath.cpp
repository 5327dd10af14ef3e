/*
 * Checks a file group's relative paths, joins them to the group's folder and opens files there
 * through the Windows layer. Every join first rejects, by the text alone, a path that could name a
 * place outside the folder, and only then lets the Windows layer build the platform path.
 * createFileGroupFile adds the check on links for any access that writes. Each failure leaves a
 * log line that names the calling method.
 */
#include "System/Win32FileGroup/Win32FilePath.h"

#include "Interface/Platform/WindowsLayerInterface.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"

#include "Host/Files/FileApi.h"
#include "Host/Files/HostPath.h"

#include <cstring>

namespace Tavik
{
    namespace Helper
    {
        namespace
        {
            // The text check comes before the platform sees the path. A missing Windows layer
            // fails without a line of its own here; concatenateFileGroupPath logs the failed join.
            bool s_joinFileGroupPath( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out )
            {
                if( isFileGroupPathInside( _path ) == false )
                {
                    LOGGER_ERROR( _serviceProvider )("%s path '%s':'%s' leaves the folder"
                        , _method
                        , _folder.c_str()
                        , _path.c_str()
                        );

                    return false;
                }

                WindowsLayerInterface * windowsLayer = Helper::getService<WindowsLayerInterface>( _serviceProvider );

                if( windowsLayer == nullptr )
                {
                    return false;
                }

                return windowsLayer->concatenateFilePath( _folder, _path, _out, MAX_PATH );
            }
        }

        bool isFileGroupPathInside( const tessel::const_string & _path )
        {
            const char * text = _path.c_str();
            size_t size = _path.size();

            // An empty path names the folder itself, which lies inside it.
            if( size == 0 )
            {
                return true;
            }

            // A NUL ends the path early for every platform call: "..", NUL, "x" would name the
            // folder above.
            if( std::memchr( text, '\0', size ) != nullptr )
            {
                return false;
            }

            if( text[0] == '/' || text[0] == '\\' )
            {
                return false;
            }

            // A colon as the second character marks a drive, as in "C:save", even with no
            // separator after it.
            if( size >= 2 && text[1] == ':' )
            {
                return false;
            }

            // begin is the first index of the current name; each separator, forward or backslash,
            // and the end of the text close one name for the ".." test. For "a/../b" the first
            // name closes at index 1, and the second, ".." from 2 to 4, fails. Names such as "..a"
            // or "..." are longer than two and pass.
            size_t begin = 0;

            // The loop runs one step past the last character so that a final name, as in "a/..",
            // is tested too.
            for( size_t index = 0; index <= size; ++index )
            {
                if( index != size && text[index] != '/' && text[index] != '\\' )
                {
                    continue;
                }

                if( index - begin == 2 && text[begin] == '.' && text[begin + 1] == '.' )
                {
                    return false;
                }

                begin = index + 1;
            }

            return true;
        }

        bool isFileGroupFolderItself( const tessel::const_string & _path )
        {
            const char * text = _path.c_str();
            size_t size = _path.size();

            // An empty path skips the loop and counts as the folder. "./." passes; "a" fails at
            // its first character and ".." at its first dot.
            for( size_t index = 0; index != size; ++index )
            {
                if( text[index] != '.' && text[index] != '/' && text[index] != '\\' )
                {
                    return false;
                }

                // ".." is no "." name; it never gets this far in a group anyway.
                if( text[index] == '.' && index + 1 != size && text[index + 1] == '.' )
                {
                    return false;
                }
            }

            return true;
        }

        bool concatenateFileGroupPath( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out )
        {
            if( s_joinFileGroupPath( _serviceProvider, _method, _folder, _path, _out ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("%s invlalid concatenate filePath '%s':'%s'"
                    , _method
                    , _folder.c_str()
                    , _path.c_str()
                    );

                return false;
            }

            return true;
        }

        bool concatenateFileGroupWritePath( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, bool _followLast, WCHAR * _out )
        {
            if( concatenateFileGroupPath( _serviceProvider, _method, _folder, _path, _out ) == false )
            {
                return false;
            }

            if( HostPath::staysInside( _folder.c_str(), _out, _followLast ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("%s path '%s':'%s' leads out of the folder through a link"
                    , _method
                    , _folder.c_str()
                    , _path.c_str()
                    );

                return false;
            }

            return true;
        }

        HANDLE createFileGroupFile( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, std::uint32_t _desiredAccess, std::uint32_t _sharedMode, std::uint32_t _creationDisposition, WCHAR * _filePath )
        {
            // Any access containing GENERIC_WRITE takes the link check with the last name
            // followed; read access alone only joins. When the link check fails, _filePath already
            // holds the joined path.
            bool joined = (_desiredAccess & GENERIC_WRITE) != 0
                ? concatenateFileGroupWritePath( _serviceProvider, _method, _folder, _path, true, _filePath )
                : concatenateFileGroupPath( _serviceProvider, _method, _folder, _path, _filePath );

            if( joined == false )
            {
                return INVALID_HANDLE_VALUE;
            }

            // A join that succeeded has already looked up this service through the same provider
            // and found it.
            WindowsLayerInterface * windowsLayer = Helper::getService<WindowsLayerInterface>( _serviceProvider );

            HANDLE handle = windowsLayer->createFile( _filePath, _desiredAccess, _sharedMode, _creationDisposition );

            // _filePath holds the full platform path here, so the log line names that rather than
            // the relative path.
            if( handle == INVALID_HANDLE_VALUE )
            {
                LOGGER_ERROR( _serviceProvider )("%s %s invalid open"
                    , _method
                    , Helper::logPath( _filePath ).c_str()
                    );
            }

            return handle;
        }
    }
}
