#include "System/Win32FileGroup/Win32FilePath.h"

#include "Interface/WindowsLayerInterface.h"

#include "Foundation/Log/Logger.h"

namespace Tavik
{
    namespace Helper
    {
        bool isFileGroupPathInside( const tessel::const_string & _path )
        {
            const char * text = _path.c_str();
            size_t size = _path.size();

            if( size == 0 )
            {
                return true;
            }

            if( text[0] == '/' || text[0] == '\\' )
            {
                return false;
            }

            if( size >= 2 && text[1] == ':' )
            {
                return false;
            }

            size_t begin = 0;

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

        bool concatenateFileGroupPath( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _folder, const tessel::const_string & _path, WCHAR * _out )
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
}
