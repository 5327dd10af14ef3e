#pragma once

#include "Foundation/tessel/xml_attributes.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    // Hears the start tags of a scanned file, in file order.
    class TextXmlListener
    {
    public:
        // _passedOver counts the attributes that did not fit into the record; a tag with any is
        // not whole and should be refused.
        virtual void onXmlElement( const char * _name, const tessel::xml_attributes & _attributes, std::uint32_t _passedOver ) = 0;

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
