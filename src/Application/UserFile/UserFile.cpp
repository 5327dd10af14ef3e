/*
 * Two helpers for files a game writes. writeUserFile replaces a file through a temporary twin, and
 * isContainedUserPath screens a relative path before it is used. writeUserFile goes through write,
 * flush, an optional size read-back and then a move, and removes the temporary on any failure
 * after it was opened.
 */
#include "Application/UserFile/UserFile.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Foundation/String.h"

namespace Tavik
{
    namespace Helper
    {
        namespace
        {
            // Beside the file it replaces, under a name no game file takes.
            const char s_temporarySuffix[] = ".~write";
        }

        bool writeUserFile( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _fileGroup, const tessel::const_string & _path, std::uint32_t _sizeLimit, const TWriteUserFile & _write )
        {
            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( _serviceProvider );

            if( fileService == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("%s no file service for '%s'"
                    , _method
                    , _path.c_str()
                    );

                return false;
            }

            // The temporary name is the path plus the suffix, so "save.dat" is first written as
            // "save.dat.~write" in the same group.
            String temporaryText( _path.c_str(), _path.size() );
            temporaryText.append( s_temporarySuffix, sizeof( s_temporarySuffix ) - 1 );

            tessel::const_string temporary = Helper::stringizeString( _serviceProvider, temporaryText.c_str(), temporaryText.size() );

            OutputStreamInterfacePtr stream = fileService->openOutputFile( _fileGroup, temporary );

            if( stream == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("%s can't open '%s' for writing"
                    , _method
                    , temporary.c_str()
                    );

                return false;
            }

            // Flush runs only after _write succeeds; if either returns false, the whole write
            // counts as failed.
            bool written = _write( stream ) == true && stream->flush() == true;

            // Drops this reference to the output stream before the file is reopened for reading,
            // removed or moved.
            stream = nullptr;

            if( written == true && _sizeLimit != 0 )
            {
                InputStreamInterfacePtr check = fileService->openInputFile( _fileGroup, temporary, false );

                // The limit is exclusive: with a _sizeLimit of 1024, a file of 1023 bytes passes
                // and one of 1024 fails, which is why the log reports _sizeLimit - 1. A file that
                // cannot be reopened also fails.
                if( check == nullptr || check->size() >= _sizeLimit )
                {
                    LOGGER_ERROR( _serviceProvider )("%s '%s' would hold %u bytes, at most %u can be read back"
                        , _method
                        , _path.c_str()
                        , check == nullptr ? 0u : static_cast<std::uint32_t>(check->size())
                        , _sizeLimit - 1
                        );

                    written = false;
                }
            }

            if( written == false )
            {
                LOGGER_ERROR( _serviceProvider )("%s '%s' not written, the file before stays"
                    , _method
                    , _path.c_str()
                    );

                // Only the temporary is removed; _path has not been touched yet.
                fileService->removeFile( _fileGroup, temporary );

                return false;
            }

            if( fileService->moveFile( _fileGroup, temporary, _path ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("%s can't replace '%s'"
                    , _method
                    , _path.c_str()
                    );

                // A failed move also cleans up the temporary and leaves whatever _path held.
                fileService->removeFile( _fileGroup, temporary );

                return false;
            }

            return true;
        }

        bool isContainedUserPath( const char * _path, std::size_t _length, bool _allowFolders )
        {
            if( _path == nullptr || _length == 0 )
            {
                return false;
            }

            std::size_t partStart = 0;

            // Runs one step past the end and treats the end as a '/', so the last part goes
            // through the same checks as the others.
            for( std::size_t index = 0; index <= _length; ++index )
            {
                char ch = index == _length ? '/' : _path[index];

                // Any byte below 0x20 (including an embedded zero), DEL, a back-slash or a colon
                // rejects the whole path.
                if( static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F || ch == '\\' || ch == ':' )
                {
                    return false;
                }

                if( ch != '/' )
                {
                    continue;
                }

                // A real slash is refused when folders are not allowed; the end sentinel is not.
                if( index != _length && _allowFolders == false )
                {
                    return false;
                }

                std::size_t partLength = index - partStart;

                // An empty part catches a leading slash ("/a"), a doubled one ("a//b") and a
                // trailing one ("a/").
                if( partLength == 0 )
                {
                    return false;
                }

                // Only parts that are exactly "." or ".." fail: "a/../b" stops at its second part,
                // while "..a" or ".hidden" pass.
                if( _path[partStart] == '.' && (partLength == 1 || (partLength == 2 && _path[partStart + 1] == '.')) )
                {
                    return false;
                }

                partStart = index + 1;
            }

            return true;
        }
    }
}
