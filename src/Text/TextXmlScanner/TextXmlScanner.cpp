#include "Text/TextXmlScanner/TextXmlScanner.h"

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

        for( char * open = std::strchr( cursor, '<' ); open != nullptr; open = std::strchr( cursor, '<' ) )
        {
            char * markup = s_skipBlanks( open + 1 );

            ETextXmlScan unclosed = TXS_UNCLOSED_TAG;
            char * next = nullptr;

            if( markup[0] == '!' )
            {
                // A comment runs to "-->"; a declaration such as a document type to its ">".
                if( markup[1] == '-' && markup[2] == '-' )
                {
                    unclosed = TXS_UNCLOSED_COMMENT;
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
                while( *end != '\0' && s_isBlank( *end ) == false && *end != '/' && *end != '>' )
                {
                    ++end;
                }

                tessel::xml_attributes attributes;
                attributes.count = 0;
                std::uint32_t passedOver = 0;

                char * tagEnd = end;
                if( s_isBlank( *end ) == true )
                {
                    tagEnd = s_skipBlanks( end + 1 );

                    if( *tagEnd != '/' && *tagEnd != '>' && *tagEnd != '\0' )
                    {
                        tagEnd = tessel::xml_parse_attributes( attributes, tagEnd, name, passedOver );
                    }
                }

                if( *tagEnd == '>' )
                {
                    next = tagEnd + 1;
                }
                else if( *tagEnd == '/' )
                {
                    next = s_behind( tagEnd, ">" );
                }

                if( next != nullptr )
                {
                    // The name is cut only now: the attribute scan starts behind it.
                    *end = '\0';

                    _listener->onXmlElement( name, attributes, passedOver );
                }
            }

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
            break;
        }

        return "";
    }
}
