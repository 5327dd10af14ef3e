#pragma once

#include "Interface/Text/TextEntryInterface.h"

#include "Foundation/tessel/intrusive_splay_node.h"

namespace Tavik
{
    // One text of the text service's tree, keyed by its key. Key, value and font point into the
    // buffer of the texts file they were read from, except a value that had to be repaired.
    class TextEntry
        : public TextEntryInterface
        , public tessel::intrusive_splay_node<TextEntry>
    {
    public:
        TextEntry();
        ~TextEntry() override;

    public:
        // Every field anew: a setting the new text does not give falls back to its default.
        void initialize( const tessel::const_string & _key
            , const tessel::const_string & _value
            , const tessel::const_string & _font
            , const ColourValue & _colorFont
            , const ColourValue & _colorOutline
            , float _lineOffset
            , float _charOffset
            , float _maxLength
            , std::uint32_t _params );

    public:
        const tessel::const_string & getKey() const override;
        const tessel::const_string & getValue() const override;
        const tessel::const_string & getFont() const override;
        const ColourValue & getColorFont() const override;
        const ColourValue & getColorOutline() const override;
        float getLineOffset() const override;
        float getCharOffset() const override;
        float getMaxLength() const override;
        std::uint32_t getParams() const override;

    protected:
        tessel::const_string m_key;
        tessel::const_string m_value;
        tessel::const_string m_font;

        ColourValue m_colorFont;
        ColourValue m_colorOutline;

        float m_lineOffset;
        float m_charOffset;
        float m_maxLength;

        std::uint32_t m_params;
    };
}
