/*
 * Scans a NUL-terminated buffer for start tags with plain pointer searches and hands each tag to a
 * listener. One loop moves a cursor from each "<" to the end of its markup. Comments,
 * instructions, declarations and closing tags are only searched past. A start tag is first checked
 * whole, then either reported by name alone when malformed or cut in place and reported with its
 * attributes. The first piece of markup with no end stops the scan, and its kind becomes the
 * result.
 */
#include "Text/TextXmlScanner/TextXmlScanner.h"

#include <algorithm>
#include <cstring>

namespace Tavik
{
    namespace
    {
        bool s_isBlank( char _c )
        {
            return _c == ' ' || _c == '\t' || _c == '\r' || _c == '\n';
        }

        char * s_skipBlanks( char * _text )
        {
            while( s_isBlank( *_text ) == true )
            {
                ++_text;
            }

            return _text;
        }

        // Behind the first _end at or after _text, or null when the text has none.
        char * s_behind( char * _text, const char * _end )
        {
            char * found = std::strstr( _text, _end );

            if( found == nullptr )
            {
                return nullptr;
            }

            return found + std::strlen( _end );
        }
    }

    ETextXmlScan scanTextXml( char * _text, std::size_t _size, TextXmlListener * _listener, const char ** _stop )
    {
        // strchr and strstr stop at the first NUL, so without this check the text behind a NUL
        // byte would be skipped without a word.
        const void * nul = std::memchr( _text, '\0', _size );

        if( nul != nullptr )
        {
            if( _stop != nullptr )
            {
                *_stop = static_cast<const char *>(nul);
            }

            return TXS_NUL_BYTE;
        }

        char * cursor = _text;

        // Text between tags is never looked at; each pass resumes searching for "<" at cursor.
        for( char * open = std::strchr( cursor, '<' ); open != nullptr; open = std::strchr( cursor, '<' ) )
        {
            // Blanks after "<" are allowed, so "< text>" reads as the tag "text".
            char * markup = s_skipBlanks( open + 1 );

            // Tags, closing tags and declarations that never end report as a tag.
            ETextXmlScan unclosed = TXS_UNCLOSED_TAG;
            char * next = nullptr;

            if( markup[0] == '!' )
            {
                // A comment runs to "-->"; a declaration such as a document type to its ">".
                if( markup[1] == '-' && markup[2] == '-' )
                {
                    unclosed = TXS_UNCLOSED_COMMENT;
                    // The search starts three bytes in so that "<!-->" does not count as its own
                    // end.
                    next = s_behind( markup + 3, "-->" );
                }
                else
                {
                    next = s_behind( markup, ">" );
                }
            }
            else if( markup[0] == '?' )
            {
                unclosed = TXS_UNCLOSED_INSTRUCTION;
                next = s_behind( markup, "?>" );
            }
            else if( markup[0] == '/' )
            {
                next = s_behind( markup, ">" );
            }
            else
            {
                char * name = markup;
                char * end = name;
                const char * malformed = nullptr;
                // The name stops at a blank, "/", ">" or the end of the text; for <text key="a">
                // it is "text".
                while( *end != '\0' && s_isBlank( *end ) == false && *end != '/' && *end != '>' )
                {
                    // An attribute run into the name: a blank is missing, or a quote is astray.
                    if( (*end == '"' || *end == '=') && malformed == nullptr )
                    {
                        // For <textkey="a"> this marks the "=", so the tag is reported as
                        // malformed at that byte.
                        malformed = end;
                    }

                    ++end;
                }

                // The tag is looked at before anything of it is cut.
                tessel::xml_parse_report report = {0, nullptr, nullptr};
                char * firstAttribute = nullptr;
                char * close = end;
                // Attributes are looked for only after a blank; "<text/>" has none.
                if( s_isBlank( *end ) == true )
                {
                    close = s_skipBlanks( end + 1 );

                    if( *close != '/' && *close != '>' && *close != '\0' )
                    {
                        firstAttribute = close;
                        // The end of the attributes is rebuilt from an offset so it stays a
                        // writable pointer into the buffer.
                        close = firstAttribute + (tessel::xml_check_attributes( firstAttribute, report ) - firstAttribute);
                    }
                }

                // A flaw in the name comes before any in the attributes, so it wins.
                if( malformed == nullptr )
                {
                    malformed = report.malformed;
                }

                // If close is at neither ">" nor "/", the text ended inside the tag and next stays
                // null.
                if( *close == '>' )
                {
                    next = close + 1;
                }
                else if( *close == '/' )
                {
                    next = s_behind( close, ">" );
                }

                if( next != nullptr && malformed != nullptr )
                {
                    // Heard by its name alone, and left whole: a quote astray may have hidden the
                    // next tag inside this one, so the scan goes on right behind its "<".
                    char copy[64];
                    // The name is copied, cut to 63 bytes, because a malformed tag is left in the
                    // buffer uncut.
                    std::size_t length = std::min( static_cast<std::size_t>(end - name), sizeof( copy ) - 1 );
                    std::memcpy( copy, name, length );
                    copy[length] = '\0';

                    tessel::xml_attributes none;
                    none.count = 0;

                    TextXmlFlaws flaws;
                    flaws.passedOver = 0;
                    flaws.malformed = true;
                    flaws.malformedAt = static_cast<std::size_t>(malformed - _text);
                    flaws.unusual = false;
                    flaws.unusualAt = 0;

                    _listener->onXmlElement( copy, none, flaws );

                    // With <a b="1><c> this resumes at "a", so the "<" of "c" is still found.
                    next = open + 1;
                }
                else if( next != nullptr )
                {
                    tessel::xml_attributes attributes;
                    attributes.count = 0;

                    if( firstAttribute != nullptr )
                    {
                        // Filled only after the check above found the tag whole, so what it writes
                        // cannot run on into the following text.
                        tessel::xml_parse_attributes( attributes, firstAttribute, name, report );
                    }

                    // The name is cut only now: the attribute scan starts behind it.
                    *end = '\0';

                    TextXmlFlaws flaws;
                    flaws.passedOver = report.passed_over;
                    flaws.malformed = false;
                    flaws.malformedAt = 0;
                    flaws.unusual = report.unusual != nullptr;
                    // Offsets are counted from _text, the start of the scanned buffer.
                    flaws.unusualAt = report.unusual != nullptr ? static_cast<std::size_t>(report.unusual - _text) : 0;

                    _listener->onXmlElement( name, attributes, flaws );
                }
            }

            // No end was found for this piece of markup: the tags before it were heard, the rest
            // of the text is not.
            if( next == nullptr )
            {
                if( _stop != nullptr )
                {
                    *_stop = open;
                }

                return unclosed;
            }

            cursor = next;
        }

        // Reached only when no "<" is left after the last piece of markup.
        return TXS_DONE;
    }

    const char * textXmlScanName( ETextXmlScan _scan )
    {
        switch( _scan )
        {
        case TXS_UNCLOSED_COMMENT:
            return "comment";
        case TXS_UNCLOSED_INSTRUCTION:
            return "processing instruction";
        case TXS_UNCLOSED_TAG:
            return "tag";
        case TXS_NUL_BYTE:
            return "NUL byte";
        case TXS_DONE:
            // TXS_DONE is no failure and falls through to the empty name.
            break;
        }

        return "";
    }
}
