#include "Host/Files/HostPath.h"

#include <utf8.h>

#include <iterator>

namespace HostPath
{
    size_t length( LPCWSTR _path )
    {
        size_t size = 0;
        while( _path[size] != 0 )
        {
            ++size;
        }

        return size;
    }

    bool toNative( LPCWSTR _path, std::string & _native )
    {
        if( _path == nullptr )
        {
            return false;
        }

        return toNative( _path, length( _path ), _native );
    }

    static bool s_toUtf8( LPCWSTR _text, size_t _length, std::string & _utf8 )
    {
        _utf8.clear();

        try
        {
            utf8::utf16to8( _text, _text + _length, std::back_inserter( _utf8 ) );
        }
        catch( const utf8::exception & )
        {
            _utf8.clear();

            return false;
        }

        return true;
    }

    bool toUtf8( LPCWSTR _text, std::string & _utf8 )
    {
        if( _text == nullptr )
        {
            return false;
        }

        return s_toUtf8( _text, length( _text ), _utf8 );
    }

    bool toNative( LPCWSTR _path, size_t _length, std::string & _native )
    {
        if( s_toUtf8( _path, _length, _native ) == false )
        {
            return false;
        }

        for( char & ch : _native )
        {
            if( ch == '\\' )
            {
                ch = '/';
            }
        }

        return true;
    }

    bool toWide( const std::string & _native, std::u16string & _wide )
    {
        _wide.clear();

        try
        {
            utf8::utf8to16( _native.begin(), _native.end(), std::back_inserter( _wide ) );
        }
        catch( const utf8::exception & )
        {
            _wide.clear();

            return false;
        }

        return true;
    }
}
