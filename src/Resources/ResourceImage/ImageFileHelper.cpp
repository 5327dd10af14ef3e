#include "Resources/ResourceImage/ImageFileHelper.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace Helper
    {
        bool validImageFile( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _name
            , const tessel::const_string & _category, const tessel::const_string & _path, const tessel::const_string & _codecType
            , bool _allowMissing, bool * _exist, ImageCodecDataInfo * _info )
        {
            *_exist = false;

            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( _serviceProvider );

            if( fileService == nullptr || fileService->existFile( _category, _path, nullptr ) == false )
            {
                if( _allowMissing == true )
                {
                    return true;
                }

                LOGGER_ERROR( _serviceProvider )( "%s %s not exist file %s:%s"
                    , _owner
                    , _name.c_str()
                    , _category.c_str()
                    , _path.c_str()
                    );

                return false;
            }

            *_exist = true;

            InputStreamInterfacePtr stream = fileService->openInputFile( _category, _path, false );

            if( stream == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )( "%s %s invalid open file %s:%s"
                    , _owner
                    , _name.c_str()
                    , _category.c_str()
                    , _path.c_str()
                    );

                return false;
            }

            CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( _serviceProvider );

            DecoderInterfacePtr decoder;
            if( codecService != nullptr )
            {
                decoder = codecService->createDecoder( _codecType );
            }

            if( decoder == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )( "%s %s file %s:%s invalid decoder %s"
                    , _owner
                    , _name.c_str()
                    , _category.c_str()
                    , _path.c_str()
                    , _codecType.c_str()
                    );

                return false;
            }

            if( decoder->prepareData( stream ) == false )
            {
                LOGGER_ERROR( _serviceProvider )( "%s %s file %s:%s decoder initialize failed %s"
                    , _owner
                    , _name.c_str()
                    , _category.c_str()
                    , _path.c_str()
                    , _codecType.c_str()
                    );

                return false;
            }

            *_info = *static_cast<const ImageCodecDataInfo *>(decoder->getCodecDataInfo());

            return true;
        }
    }
}
