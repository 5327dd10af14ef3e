// The attributes of a start tag from a game's XML data, scanned in place. Every name and value
// the scanner hands out, and the end it answers, must lie inside the buffer. The look that cuts
// nothing must leave the buffer as it was and find the same end and the same places as the scan.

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

    auto inside = [begin, end]( const char * _text ) {
        return _text >= begin && _text < end && std::memchr( _text, '\0', static_cast<size_t>(end - _text) ) != nullptr;
    };

    const std::vector<char> before = buffer;

    tessel::xml_parse_report looked;
    const char * lookedEnd = tessel::xml_check_attributes( begin, looked );

    if( buffer != before || inside( lookedEnd ) == false || (looked.malformed != nullptr && inside( looked.malformed ) == false)
        || (looked.unusual != nullptr && inside( looked.unusual ) == false) )
    {
        std::abort();
    }

    tessel::xml_attributes attributes;
    attributes.count = 0;

    tessel::xml_parse_report report;
    char * stop = tessel::xml_parse_attributes( attributes, begin, "Node", report );

    if( inside( stop ) == false || attributes.count > tessel::xml_attributes_max || stop != lookedEnd || report.malformed != looked.malformed
        || report.unusual != looked.unusual )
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
