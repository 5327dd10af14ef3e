/*
 * Holds one text's settings as a copied TextEntryDesc and hands them out through the entry
 * interface. The getters return references into that copy, so what they refer to changes with the
 * next initialize.
 */
#include "Text/TextEntry/TextEntry.h"

namespace Tavik
{
    TextEntry::TextEntry()
    {
    }

    TextEntry::~TextEntry()
    {
    }

    void TextEntry::initialize( const TextEntryDesc & _desc )
    {
        m_desc = _desc;
    }

    const tessel::const_string & TextEntry::getKey() const
    {
        return m_desc.key;
    }

    const tessel::const_string & TextEntry::getValue() const
    {
        return m_desc.value;
    }

    const tessel::const_string & TextEntry::getFont() const
    {
        return m_desc.font;
    }

    const ColourValue & TextEntry::getColorFont() const
    {
        return m_desc.colorFont;
    }

    const ColourValue & TextEntry::getColorOutline() const
    {
        return m_desc.colorOutline;
    }

    float TextEntry::getLineOffset() const
    {
        return m_desc.lineOffset;
    }

    float TextEntry::getCharOffset() const
    {
        return m_desc.charOffset;
    }

    float TextEntry::getMaxLength() const
    {
        return m_desc.maxLength;
    }

    // TextField takes a setting from the entry only where its EFP bit is set in these params.
    std::uint32_t TextEntry::getParams() const
    {
        return m_desc.params;
    }
}
