/*
 * Converts the engine's UTF-16 paths to UTF-8 for the file system and back, turning backslashes
 * into '/', and decides whether a path stays inside a folder. Each conversion reports invalid text
 * as false with an empty result instead of throwing. staysInside resolves folder and path through
 * realpath, appends names that do not exist yet as text, and compares the two as prefixes that
 * must end at a '/' boundary.
 */
#include "Host/Files/HostPath.h"

#include <utf8.h>

#include <climits>
#include <cstdlib>
#include <iterator>

#include <sys/stat.h>

namespace HostPath
{
    // Counts char16_t units up to the terminator, so a surrogate pair counts 2; _path must not be
    // null.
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

    // The utf8 library throws on an unpaired surrogate; this turns that into false with an empty
    // string, so no caller sees partial text.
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

    // Replacing bytes after the UTF-8 conversion is sound because '\\' never occurs inside a
    // multi-byte UTF-8 sequence.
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

    namespace
    {
        // The path with the links of its existing part resolved, and the part that does not
        // exist yet appended as it stands; the last name stays unresolved unless asked.
        bool s_resolve( std::string _path, bool _followLast, std::string & _resolved )
        {
            if( _path.empty() == true )
            {
                _path = ".";
            }

            while( _path.size() > 1 && _path.back() == '/' )
            {
                _path.pop_back();
            }

            std::string rest;
            // The last name is held back from realpath, so a link there is compared as itself:
            // "dir/link" resolves "dir" and appends "link".
            if( _followLast == false )
            {
                size_t slash = _path.find_last_of( '/' );
                if( slash == std::string::npos )
                {
                    rest = _path;
                    _path = ".";
                }
                else
                {
                    rest = _path.substr( slash + 1 );
                    _path = slash == 0 ? std::string( "/" ) : _path.substr( 0, slash );
                }
            }

            // Walks up one name at a time until realpath succeeds, moving each missing name to the
            // front of rest: for "/a/b/c" with only "/a" existing, rest becomes "b/c".
            for( ;; )
            {
                char buffer[PATH_MAX];
                if( ::realpath( _path.c_str(), buffer ) != nullptr )
                {
                    _resolved = buffer;
                    break;
                }

                size_t slash = _path.find_last_of( '/' );
                // A relative path whose first name is missing fails here, as "." is never tried
                // for it; with _followLast false a bare name already got "." above.
                if( slash == std::string::npos || _path == "/" )
                {
                    return false;
                }

                std::string name = _path.substr( slash + 1 );
                rest = rest.empty() == true ? name : name + "/" + rest;
                _path = slash == 0 ? std::string( "/" ) : _path.substr( 0, slash );
            }

            // What does not exist yet holds no links; "." and ".." in it would still move.
            size_t begin = 0;
            while( begin <= rest.size() && rest.empty() == false )
            {
                size_t end = rest.find( '/', begin );
                std::string name = rest.substr( begin, end == std::string::npos ? std::string::npos : end - begin );
                // Appending ".." would let the text climb out unnoticed: folder "/f" and missing
                // "/f/new/../../x" would pass the prefix test in staysInside.
                if( name == ".." )
                {
                    return false;
                }

                // Doubled slashes and "." add nothing: resolved "/a" with rest "b//./c" gives
                // "/a/b/c".
                if( name.empty() == false && name != "." )
                {
                    if( _resolved.empty() == true || _resolved.back() != '/' )
                    {
                        _resolved += '/';
                    }
                    _resolved += name;
                }

                if( end == std::string::npos )
                {
                    break;
                }
                begin = end + 1;
            }

            return true;
        }
    }

    bool staysInside( const char * _folder, LPCWSTR _path, bool _followLast )
    {
        std::string path;
        if( _folder == nullptr || _path == nullptr || toNative( _path, path ) == false )
        {
            return false;
        }

        std::string folder = _folder;
        for( char & ch : folder )
        {
            if( ch == '\\' )
            {
                ch = '/';
            }
        }

        std::string resolvedFolder;
        std::string resolvedPath;
        // The folder is resolved through its last name too, so a folder given as a link is
        // compared by its target.
        if( s_resolve( folder, true, resolvedFolder ) == false || s_resolve( path, _followLast, resolvedPath ) == false )
        {
            return false;
        }

        if( resolvedPath.compare( 0, resolvedFolder.size(), resolvedFolder ) != 0 )
        {
            return false;
        }

        // Equal length means the path is the folder, and a root folder holds everything; otherwise
        // "/data/x" passes under "/data" while "/data2" fails at index 5.
        return resolvedPath.size() == resolvedFolder.size() || resolvedFolder == "/" || resolvedPath[resolvedFolder.size()] == '/';
    }
}
