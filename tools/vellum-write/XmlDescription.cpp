/*
 * Builds an element tree from description text through expat callbacks, and turns attribute text
 * into numbers and booleans. The three handlers share one Document: open is a stack of non-owning
 * pointers into the tree that root owns, start tags append a new element to the top element's
 * children and push it, end tags pop it, and character data is appended to the top.
 * parseXmlDescription parses the whole buffer in one final call and moves the finished tree out
 * only on success.
 */
#include "vellum-write/XmlDescription.h"

#include <expat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace VellumWriter
{
    namespace
    {
        struct Document
        {
            std::unique_ptr<XmlElement> root;
            // The chain of elements whose end tag has not been seen yet; the back is the current
            // parent.
            std::vector<XmlElement *> open;
            // Kept so the start handler can record each element's line.
            XML_Parser parser = nullptr;
        };

        void XMLCALL s_startElement( void * _user, const XML_Char * _name, const XML_Char ** _attributes )
        {
            Document * document = static_cast<Document *>(_user);

            std::unique_ptr<XmlElement> element( new XmlElement() );
            element->name = _name;
            // The line of the start tag, used by describeElement in messages.
            element->line = XML_GetCurrentLineNumber( document->parser );

            // Expat passes attributes as name, value pairs ended by a null name.
            for( const XML_Char ** attribute = _attributes; *attribute != nullptr; attribute += 2 )
            {
                element->attributes.emplace_back( attribute[0], attribute[1] );
            }

            // Taken before the move, which empties element.
            XmlElement * raw = element.get();

            if( document->open.empty() == true )
            {
                document->root = std::move( element );
            }
            else
            {
                document->open.back()->children.push_back( std::move( element ) );
            }

            document->open.push_back( raw );
        }

        void XMLCALL s_characterData( void * _user, const XML_Char * _text, int _length )
        {
            Document * document = static_cast<Document *>(_user);

            if( document->open.empty() == true )
            {
                return;
            }

            // Appended, not assigned, because expat may deliver one run of text in several calls.
            document->open.back()->text.append( _text, static_cast<std::size_t>(_length) );
        }

        void XMLCALL s_endElement( void * _user, const XML_Char * )
        {
            Document * document = static_cast<Document *>(_user);

            document->open.pop_back();
        }

        bool s_isSeparator( char _c )
        {
            return _c == ' ' || _c == ',' || _c == '\t' || _c == '\n' || _c == '\r';
        }
    }

    const std::string * XmlElement::attribute( const char * _name ) const
    {
        for( const std::pair<std::string, std::string> & attribute : attributes )
        {
            if( attribute.first == _name )
            {
                return &attribute.second;
            }
        }

        return nullptr;
    }

    bool parseXmlDescription( const std::string & _xml, std::unique_ptr<XmlElement> & _root, std::string & _error )
    {
        Document document;

        XML_Parser parser = XML_ParserCreate( "UTF-8" );

        if( parser == nullptr )
        {
            _error = "out of memory";

            return false;
        }

        document.parser = parser;

        XML_SetUserData( parser, &document );
        XML_SetElementHandler( parser, &s_startElement, &s_endElement );
        XML_SetCharacterDataHandler( parser, &s_characterData );

        // XML_Parse takes an int length, so larger inputs are refused before the call; the
        // final-buffer flag of 1 makes an unclosed document an error. On failure _root is left as
        // it was.
        if( _xml.size() > static_cast<std::size_t>(INT_MAX) || XML_Parse( parser, _xml.data(), static_cast<int>(_xml.size()), 1 ) == XML_STATUS_ERROR )
        {
            _error = "line " + std::to_string( XML_GetCurrentLineNumber( parser ) ) + ": " + XML_ErrorString( XML_GetErrorCode( parser ) );

            XML_ParserFree( parser );

            return false;
        }

        XML_ParserFree( parser );

        _root = std::move( document.root );

        return true;
    }

    std::string describeElement( const XmlElement & _element )
    {
        return "line " + std::to_string( _element.line ) + ": <" + _element.name + ">";
    }

    // Appends to _values without clearing it, and values read before a bad token stay there. "1,
    // 2.5" adds 1 and 2.5; an empty or all-blank text returns true and adds nothing.
    bool parseFloats( const std::string & _text, std::vector<float> & _values )
    {
        const char * cursor = _text.c_str();

        for( ;; )
        {
            while( *cursor != '\0' && s_isSeparator( *cursor ) == true )
            {
                ++cursor;
            }

            if( *cursor == '\0' )
            {
                return true;
            }

            char * end = nullptr;
            // Cleared so that an ERANGE seen next comes from this strtof call.
            errno = 0;
            float value = std::strtof( cursor, &end );

            // strtof accepts "inf" and "nan", which isfinite rejects here.
            if( end == cursor || errno == ERANGE || std::isfinite( value ) == false )
            {
                return false;
            }

            // A number must end at a separator or the end: "1x" fails because end stops at 'x'.
            if( *end != '\0' && s_isSeparator( *end ) == false )
            {
                return false;
            }

            _values.push_back( value );
            cursor = end;
        }
    }

    bool parseUnsigned( const std::string & _text, std::uint32_t _max, std::uint32_t & _value )
    {
        // strtoull would skip leading spaces and negate "-1" into a huge value, so these first
        // characters are refused up front.
        if( _text.empty() == true || _text[0] == '-' || _text[0] == '+' || _text[0] == ' ' )
        {
            return false;
        }

        char * end = nullptr;
        errno = 0;
        // Base 0 reads "0x10" as 16, and a leading 0 makes it octal, so "010" gives 8.
        unsigned long long value = std::strtoull( _text.c_str(), &end, 0 );

        // The whole text must be consumed; with _max 255, "256" fails and _value is left
        // unchanged.
        if( *end != '\0' || errno == ERANGE || value > _max )
        {
            return false;
        }

        _value = static_cast<std::uint32_t>(value);

        return true;
    }

    bool parseBool( const std::string & _text, bool & _value )
    {
        // Matching is exact and case-sensitive, so "True" fails and _value is left unchanged.
        if( _text == "true" || _text == "1" )
        {
            _value = true;

            return true;
        }

        if( _text == "false" || _text == "0" )
        {
            _value = false;

            return true;
        }

        return false;
    }
}
