#pragma once

#include "Interface/Text/TextEntryInterface.h"

#include "Foundation/tessel/intrusive_splay_node.h"

namespace Tavik
{
    // The settings of one text as its texts file gives them; what the file leaves out keeps
    // these defaults.
    struct TextEntryDesc
    {
        tessel::const_string key;
        tessel::const_string value;
        tessel::const_string font;
        ColourValue colorFont;
        ColourValue colorOutline;
        float lineOffset = 0.f;
        float charOffset = 0.f;
        float maxLength = 0.f;
        std::uint32_t params = EFP_NONE;
    };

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
        void initialize( const TextEntryDesc & _desc );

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
        TextEntryDesc m_desc;
    };
}
