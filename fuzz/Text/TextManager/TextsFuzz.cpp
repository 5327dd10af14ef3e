// Any bytes as a texts file of a pak, read by the text service. The scan writes into the file's
// buffer in place and the texts point into it: every text it keeps must be whole UTF-8 and
// readable until the service lets go.

#include "Support/FuzzPakFolder.h"

#include "Text/TextManager/TextManager.h"

#include <utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    void s_check( const Tavik::TextEntryInterface * _entry )
    {
        if( _entry == nullptr )
        {
            return;
        }

        const char * value = _entry->getValue().c_str();
        if( utf8::is_valid( value, value + std::strlen( value ) ) == false )
        {
            std::abort();
        }

        // Read every byte of the key and the font name.
        if( std::strlen( _entry->getKey().c_str() ) + std::strlen( _entry->getFont().c_str() ) > (std::size_t( 1 ) << 30) )
        {
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static Tavik::FuzzPakFolder pak( "dovaline-texts-fuzz-" );

    Tavik::ServiceProviderInterface * provider = Tavik::fuzzProvider();

    pak.put( "texts.xml", std::string( reinterpret_cast<const char *>(_data), _size ) );

    Tavik::TextManager texts;
    texts.setServiceProvider( provider );

    texts.loadResource( pak.cs( "eng" ), pak.pak, pak.cs( "texts.xml" ) );

    for( const char * key : {"", "A", "K", "HELLO", "Key"} )
    {
        const Tavik::TextEntryInterface * entry = nullptr;
        if( texts.existText( pak.cs( key ), &entry ) == true )
        {
            s_check( entry );
        }
    }

    texts.validate();
    texts.finalize();

    return 0;
}
