#pragma once

#include "Host/Types.h"

#include <string>

// Paths cross from the engine's UTF-16 into the file system's UTF-8 here. Both separators are
// accepted; the file system gets '/' only, since the engine turns '/' into '\\' for the
// platform it was written for.
namespace HostPath
{
    // The text as UTF-8, unchanged otherwise; false when it is not valid UTF-16.
    bool toUtf8( LPCWSTR _text, std::string & _utf8 );

    // The path as the file system takes it; false when it is not valid UTF-16.
    bool toNative( LPCWSTR _path, std::string & _native );
    bool toNative( LPCWSTR _path, size_t _length, std::string & _native );

    // False when the text is not valid UTF-8.
    bool toWide( const std::string & _native, std::u16string & _wide );

    size_t length( LPCWSTR _path );

    inline bool isSeparator( WCHAR _ch )
    {
        return _ch == u'/' || _ch == u'\\';
    }
}
