// Any bytes as a fonts INI of a pak, read by the text service, with a glyph file beside it that
// the INI may name. Whatever the INI says, the fonts the service keeps answer their glyphs and
// settings, and a compile without render services fails cleanly.

#include "Support/FuzzPakFolder.h"

#include "Text/TextManager/TextManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
    struct Fonts
        : public Tavik::FuzzPakFolder
    {
        Fonts()
            : Tavik::FuzzPakFolder( "dovaline-fonts-fuzz-" )
        {
            this->put( "glyph.xml", "<font type=\"GHL\"><metrics ascender=\"8\" height=\"10\"/>"
                "<char id=\"A\" advance=\"10\" offset=\"0 8\" rect=\"0 0 8 10\"><kerning id=\"B\" advance=\"-1\"/></char>"
                "<char id=\"B\" advance=\"9\" offset=\"0 8\" rect=\"8 0 8 10\"/></font>" );
        }
    };

    class Visitor
        : public Tavik::VisitorTextFontInterface
    {
    public:
        explicit Visitor( Tavik::TextManager & _texts )
            : m_texts( _texts )
        {
        }

        void visit( const Tavik::TextFontInterfacePtr & _font ) override
        {
            Tavik::Glyph glyph;
            _font->getGlyph( 'A', 'B', &glyph );
            _font->getGlyph( 'B', 0, &glyph );
            _font->hasGlyph( 'C' );
            _font->getFontHeight();
            _font->getColorFont().getAsARGB();
            _font->getColorOutline().getAsARGB();

            Tavik::TextFontInterfacePtr compiled = m_texts.getFont( _font->getName() );
            m_texts.releaseFont( compiled );
        }

    private:
        Tavik::TextManager & m_texts;
    };
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static Fonts pak;

    Tavik::ServiceProviderInterface * provider = Tavik::fuzzProvider();

    pak.put( "fonts.ini", std::string( reinterpret_cast<const char *>(_data), _size ) );

    Tavik::TextManager texts;
    texts.setServiceProvider( provider );

    texts.loadFonts( pak.cs( "eng" ), pak.pak, pak.cs( "fonts.ini" ) );

    Visitor visitor( texts );
    texts.visitFonts( &visitor );

    Tavik::TextFontInterfacePtr font;
    texts.existFont( texts.getDefaultFontName(), font );
    texts.validate();
    texts.finalize();

    return 0;
}
