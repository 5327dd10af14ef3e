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

    // True when _path, with its links resolved, lies in _folder (UTF-8, also resolved; empty
    // for the current folder) or is it. The last name of _path is resolved only when
    // _followLast is true: a write opens through it, a removal takes the link itself. Names
    // that do not exist yet are taken as they stand under the deepest folder that does.
    bool staysInside( const char * _folder, LPCWSTR _path, bool _followLast );

    inline bool isSeparator( WCHAR _ch )
    {
        return _ch == u'/' || _ch == u'\\';
    }
}
