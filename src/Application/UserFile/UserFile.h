#pragma once

#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>
#include <functional>

namespace Tavik
{
    class ServiceProviderInterface;

    namespace Helper
    {
        typedef std::function<bool( const OutputStreamInterfacePtr & _stream )> TWriteUserFile;

        // Writes a file of a file group whole or not at all: _write fills a temporary file beside
        // it, which is flushed to the disk and moved over the old file only when everything was
        // written and the file holds fewer than _sizeLimit bytes (0: any size). On any failure
        // the old file stays as it was and the temporary one is removed. Logged under _method.
        bool writeUserFile( ServiceProviderInterface * _serviceProvider, const char * _method, const tessel::const_string & _fileGroup, const tessel::const_string & _path, std::uint32_t _sizeLimit, const TWriteUserFile & _write );

        // A relative path that stays inside its folder: not empty, no "." or ".." part, no empty
        // part, nothing absolute, no back-slash, colon or control character, and with
        // _allowFolders false a single name.
        bool isContainedUserPath( const char * _path, std::size_t _length, bool _allowFolders );
    }
}
