#pragma once

#include "Foundation/tessel/xml_attributes.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    // What is wrong with a start tag beyond what its record shows.
    struct TextXmlFlaws
    {
        // Attributes that did not fit into the record: the tag is not whole.
        std::uint32_t passedOver;

        // A quote of the tag is missing or astray (a value never closed, a name without a
        // value, a name holding a quote). It is heard without attributes, since what a record
        // would hold ran on over the text that follows, and the scan goes on right behind its
        // "<".
        bool malformed;

        // Where it first does, in bytes from the start of the scanned text.
        std::size_t malformedAt;

        // The tag is read whole, but not written as name="value" pairs apart by blanks (no "="
        // or other text before a quoted value, an empty name, attributes run together).
        bool unusual;

        // Where it first is, in bytes from the start of the scanned text.
        std::size_t unusualAt;
    };

    // Hears the start tags of a scanned file, in file order.
    class TextXmlListener
    {
    public:
        // A malformed tag, or one with attributes passed over, should be refused.
        virtual void onXmlElement( const char * _name, const tessel::xml_attributes & _attributes, const TextXmlFlaws & _flaws ) = 0;

    protected:
        ~TextXmlListener() = default;
    };

    enum ETextXmlScan
    {
        TXS_DONE,
        TXS_UNCLOSED_COMMENT,
        TXS_UNCLOSED_INSTRUCTION,
        TXS_UNCLOSED_TAG,
        TXS_NUL_BYTE,
    };

    // The scanner of the texts and glyph files: no tree, no nesting check, just every start tag
    // with its attributes, cut out of the buffer in place (names and values end with NUL bytes
    // written into it). Comments, processing instructions, declarations and closing tags are
    // passed over. _text holds _size bytes and a NUL behind them; a NUL byte among them (a file
    // that is no UTF-8 text, such as one saved as UTF-16) refuses the whole text unheard. A piece
    // of markup that the text ends inside stops the scan, after the tags before it were heard.
    // On failure _stop, when not null, points at the NUL byte or at the "<" of that piece.
    ETextXmlScan scanTextXml( char * _text, std::size_t _size, TextXmlListener * _listener, const char ** _stop );

    // What a failed scan stopped at ("NUL byte", "comment", "processing instruction", "tag"),
    // for the log lines of the scan's callers.
    const char * textXmlScanName( ETextXmlScan _scan );
}
