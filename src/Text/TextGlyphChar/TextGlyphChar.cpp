/*
 * Holds one glyph's place in the font image, its offset, size and advance, all set in one call by
 * setup, plus a table of pair kerning looked up by the code of the character that follows.
 */
#include "Text/TextGlyphChar/TextGlyphChar.h"

namespace Tavik
{
    // Until setup runs, the code is all ones and the advance is 0.
    TextGlyphChar::TextGlyphChar()
        : m_code( 0xFFFFFFFF )
        , m_advance( 0.f )
    {
    }

    TextGlyphChar::~TextGlyphChar()
    {
    }

    void TextGlyphChar::setup( std::uint32_t _code, const mt::vec4f & _rect, const mt::vec2f & _offset, float _advance, const mt::vec2f & _size )
    {
        m_code = _code;
        m_rect = _rect;
        m_offset = _offset;
        m_advance = _advance;
        m_size = _size;
    }

    void TextGlyphChar::addKerning( std::uint32_t _next, float _advance )
    {
        m_kerning.insert( _next, _advance );
    }

    float TextGlyphChar::getKerning( std::uint32_t _next ) const
    {
        const float * advance = m_kerning.find( _next );

        if( advance == nullptr )
        {
            return 0.f;
        }

        return *advance;
    }
}
