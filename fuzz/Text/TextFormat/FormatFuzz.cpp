// Any bytes as a format (up to its first zero, as a text hands it over) and up to 11 arguments:
// wherever the placeholders are filled in directly, the text must be the one Boost.Format makes
// of the same format and arguments.

#include "Support/FuzzServices.h"

#include "Text/TextFormat/TextFormat.h"

#include <boost/format.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    Tavik::FuzzInput input( _data, _size );

    Tavik::TVectorString args;

    std::size_t count = input.byte() % 12;
    for( std::size_t index = 0; index != count; ++index )
    {
        std::string arg = input.text( 16 );
        args.push_back( Tavik::String( arg.data(), arg.size() ) );
    }

    std::string format = input.rest();

    Tavik::String text;
    if( Tavik::Helper::formatPlaceholders( format.c_str(), args, text ) == false )
    {
        return 0;
    }

    std::string expected;

    try
    {
        boost::format boostFormat( format.c_str() );
        boostFormat.exceptions( boost::io::all_error_bits );

        for( const Tavik::String & arg : args )
        {
            boostFormat % arg;
        }

        expected = boostFormat.str();
    }
    catch( const boost::io::format_error & )
    {
        std::abort();
    }

    if( expected.size() != text.size() || std::memcmp( expected.data(), text.data(), text.size() ) != 0 )
    {
        std::abort();
    }

    return 0;
}
