// The attributes of a start tag from a game's XML data, scanned in place. Every name and value
// the scanner hands out, and the end it answers, must lie inside the buffer.

#include "Foundation/tessel/xml_attributes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    std::vector<char> buffer( _data, _data + _size );
    buffer.push_back( '\0' );

    char * begin = buffer.data();
    char * end = begin + buffer.size();

    tessel::xml_attributes attributes;
    attributes.count = 0;

    char * stop = tessel::xml_parse_attributes( attributes, begin, "Node" );

    auto inside = [begin, end]( const char * _text ) {
        return _text >= begin && _text < end && std::memchr( _text, '\0', static_cast<size_t>(end - _text) ) != nullptr;
    };

    if( inside( stop ) == false || attributes.count > tessel::xml_attributes_max )
    {
        std::abort();
    }

    for( uint32_t index = 0; index != attributes.count; ++index )
    {
        if( inside( attributes.names[index] ) == false || inside( attributes.values[index] ) == false )
        {
            std::abort();
        }
    }

    return 0;
}
