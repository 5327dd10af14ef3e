/*
 * Checks an image file before it is compiled: first that the file group holds it, then that a
 * decoder of its codec opens it, whose header data info is copied out to the caller. A missing
 * file service is handled like a missing file, and the error text of each step starts with the
 * caller's owner and resource name.
 */
#include "Resources/ResourceImage/ImageFileHelper.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/String.h"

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

            // With no file service the file counts as missing, so a resource allowed to be missing
            // still passes without one.
            if( fileService == nullptr || fileService->existFile( _category, _path, nullptr ) == false )
            {
                if( _allowMissing == true )
                {
                    // _exist stays false here, which tells the caller to skip any check on the
                    // file's contents.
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

            // The owner and name joined by a space, e.g. "ResourceImageDefault::_isValid" and
            // "logo" give "ResourceImageDefault::_isValid logo"; it goes into the request with the
            // three message templates below.
            const String owner = String( _owner ) + " " + _name.c_str();

            FileDecoderRequest request( _category, _path, _codecType, owner.c_str() );
            request.noFile = "{name} invalid open file {group}:{path}";
            request.noDecoder = "{name} file {group}:{path} invalid decoder {codec}";
            request.notPrepared = "{name} file {group}:{path} decoder initialize failed {codec}";

            DecoderInterfacePtr decoder = Helper::openFileDecoder<DecoderInterface>( _serviceProvider, request );

            // A failed open returns false with nothing more logged here.
            if( decoder == nullptr )
            {
                return false;
            }

            *_info = *static_cast<const ImageCodecDataInfo *>(decoder->getCodecDataInfo());

            return true;
        }
    }
}
