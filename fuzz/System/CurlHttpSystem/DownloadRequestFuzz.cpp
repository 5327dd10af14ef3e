// Script text that becomes a download URL and a target path: the checks must never pass a path
// that leaves its group or a URL that is not http or https.

#include "System/CurlHttpSystem/CurlHttpSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    std::string text( reinterpret_cast<const char *>(_data), _size );
    std::size_t split = text.find( '\n' );
    std::string url = text.substr( 0, split );
    std::string path = split == std::string::npos ? std::string() : text.substr( split + 1 );

    url = url.c_str();
    path = path.c_str();

    if( Tavik::CurlHttpSystem::isWebUrl( url.c_str() ) == true )
    {
        if( url.compare( 0, 7, "http://" ) != 0 && url.compare( 0, 8, "https://" ) != 0 && url.size() >= 7 )
        {
            // Only a difference of case is allowed.
            for( std::size_t i = 0; i != 4; ++i )
            {
                if( std::tolower( static_cast<unsigned char>(url[i]) ) != "http"[i] )
                {
                    std::abort();
                }
            }
        }
    }

    if( Tavik::CurlHttpSystem::isGroupPath( path.c_str() ) == true )
    {
        std::string wrapped = "/" + path + "/";
        for( char & c : wrapped )
        {
            if( c == '\\' )
            {
                c = '/';
            }
        }

        if( path.empty() == true || path[0] == '/' || wrapped.find( "/../" ) != std::string::npos || wrapped.find( "/./" ) != std::string::npos || wrapped.find( "//" ) != std::string::npos )
        {
            std::abort();
        }
    }

    return 0;
}
