/*
 * Implements the two non-template steps of reading a file through a decoder: opening the file and
 * creating a decoder of the requested codec, and logging the request's failure messages with its
 * values filled in. The header's openFileDecoder calls openFileAndDecoder first, then uses
 * logFileDecoderMessage for each later step that fails.
 */
#include "Kernel/FileDecoder/FileDecoder.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/String.h"

#include <cstring>

namespace Tavik
{
    namespace Helper
    {
        void logFileDecoderMessage( ServiceProviderInterface * _serviceProvider, const char * _message, const FileDecoderRequest & _request )
        {
            // A null message means the caller wants no log for that step.
            if( _message == nullptr )
            {
                return;
            }

            const struct
            {
                const char * placeholder;
                const char * value;
            } values[] = {
                {"{name}", _request.name},
                {"{group}", _request.group.c_str()},
                {"{path}", _request.path.c_str()},
                {"{codec}", _request.codec.c_str()},
            };

            String text;

            // Scans the message once: at each position the first placeholder that matches is
            // replaced by its value, otherwise one character is copied. "{path} of {name}" with
            // path "a.png" and name "hero" gives "a.png of hero", while an unknown "{size}" is
            // copied as written.
            for( const char * cursor = _message; *cursor != '\0'; )
            {
                bool replaced = false;

                for( const auto & value : values )
                {
                    std::size_t length = std::strlen( value.placeholder );

                    if( std::strncmp( cursor, value.placeholder, length ) == 0 )
                    {
                        text += value.value;
                        cursor += length;
                        replaced = true;

                        break;
                    }
                }

                if( replaced == false )
                {
                    text += *cursor++;
                }
            }

            LOGGER_ERROR( _serviceProvider )("%s"
                , text.c_str()
                );
        }

        bool openFileAndDecoder( ServiceProviderInterface * _serviceProvider, const FileDecoderRequest & _request, InputStreamInterfacePtr & _stream, DecoderInterfacePtr & _decoder )
        {
            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( _serviceProvider );

            // A missing file service is treated like a file that does not open.
            _stream = fileService != nullptr ? fileService->openInputFile( _request.group, _request.path, _request.streaming ) : nullptr;

            if( _stream == nullptr )
            {
                Helper::logFileDecoderMessage( _serviceProvider, _request.noFile, _request );

                return false;
            }

            // The decoder is created only once the file is open, so a missing file never reports a
            // missing decoder.
            CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( _serviceProvider );

            _decoder = codecService != nullptr ? codecService->createDecoder( _request.codec ) : nullptr;

            if( _decoder == nullptr )
            {
                Helper::logFileDecoderMessage( _serviceProvider, _request.noDecoder, _request );

                // The stream is dropped too, so on failure the caller holds neither the stream nor
                // the decoder.
                _stream = nullptr;

                return false;
            }

            return true;
        }
    }
}
