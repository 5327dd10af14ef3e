// Any bytes as a glyph file of a pak, read into a glyph set, whose every character and kerning
// pair is then looked up.

#include "Support/FuzzPakFolder.h"

#include "Text/TextGlyph/TextGlyph.h"

#include "Foundation/Factory/FactorableUnique.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static Tavik::FuzzPakFolder pak( "dovaline-glyph-fuzz-" );

    Tavik::ServiceProviderInterface * provider = Tavik::fuzzProvider();

    pak.put( "glyph.xml", std::string( reinterpret_cast<const char *>(_data), _size ) );

    Tavik::TextGlyphPtr glyph = new Tavik::FactorableUnique<Tavik::TextGlyph>();
    glyph->initialize( provider, pak.cs( "eng" ), pak.pak, pak.cs( "glyph.xml" ) );

    for( std::uint32_t code = 0; code != 0x180; ++code )
    {
        const Tavik::TextGlyphChar * glyphChar = glyph->find( code );

        if( glyphChar != nullptr )
        {
            glyphChar->getKerning( 'A' );
            glyphChar->getKerning( 0xFFFFFFFF );
        }
    }

    glyph->find( 0xFFFFFFFF );

    return 0;
}
