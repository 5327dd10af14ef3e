#pragma once

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class TextXmlListener;
    struct TextXmlFlaws;

    // Where a text file's bytes go.
    class TextFileMemory
    {
    public:
        // Room for _size bytes, or null.
        virtual char * allocate( std::uint32_t _size ) = 0;

    protected:
        ~TextFileMemory() = default;
    };

    namespace Helper
    {
        // Reads the whole file of the pak into memory that _memory gives for its size plus one,
        // with a NUL byte behind it; _size receives the file's size. False, after a log line
        // that begins with _owner, when the file cannot be opened, no memory comes or the read
        // comes up short.
        bool readTextFile( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, TextFileMemory * _memory, std::uint32_t * _size );

        // Hands the tags of a file read by readTextFile to _listener; a byte order mark in front
        // is passed over. False, after a log line, when the scan stops before the end.
        bool scanTextFile( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, char * _text, std::uint32_t _size, TextXmlListener * _listener );

        // The lines of a tag's flaws that the readers of such files share, each beginning with
        // _owner: the error of a malformed tag, which is not taken, and the warning of a tag read
        // whole but not written as name="value" pairs, which is taken as read.
        void logMalformedElement( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, const char * _name, const TextXmlFlaws & _flaws );
        void logUnusualElement( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _pak, const tessel::const_string & _path, const char * _name, const TextXmlFlaws & _flaws );
    }
}
