#include "Text/TextEntry/TextEntry.h"

namespace Tavik
{
    TextEntry::TextEntry()
        : m_lineOffset( 0.f )
        , m_charOffset( 0.f )
        , m_maxLength( 0.f )
        , m_params( EFP_NONE )
    {
    }

    TextEntry::~TextEntry()
    {
    }

    void TextEntry::initialize( const tessel::const_string & _key
        , const tessel::const_string & _value
        , const tessel::const_string & _font
        , const ColourValue & _colorFont
        , const ColourValue & _colorOutline
        , float _lineOffset
        , float _charOffset
        , float _maxLength
        , std::uint32_t _params )
    {
        m_key = _key;
        m_value = _value;
        m_font = _font;
        m_colorFont = _colorFont;
        m_colorOutline = _colorOutline;
        m_lineOffset = _lineOffset;
        m_charOffset = _charOffset;
        m_maxLength = _maxLength;
        m_params = _params;
    }

    const tessel::const_string & TextEntry::getKey() const
    {
        return m_key;
    }

    const tessel::const_string & TextEntry::getValue() const
    {
        return m_value;
    }

    const tessel::const_string & TextEntry::getFont() const
    {
        return m_font;
    }

    const ColourValue & TextEntry::getColorFont() const
    {
        return m_colorFont;
    }

    const ColourValue & TextEntry::getColorOutline() const
    {
        return m_colorOutline;
    }

    float TextEntry::getLineOffset() const
    {
        return m_lineOffset;
    }

    float TextEntry::getCharOffset() const
    {
        return m_charOffset;
    }

    float TextEntry::getMaxLength() const
    {
        return m_maxLength;
    }

    std::uint32_t TextEntry::getParams() const
    {
        return m_params;
    }
}
