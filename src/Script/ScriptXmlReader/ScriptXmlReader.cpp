/*
 * Turns a writable, NUL-terminated text into calls on a Python handler. parseXmlText finds each
 * "<" and hands what follows to parseXmlTag, which reads one tag and returns the point where the
 * search for the next "<" resumes. An opening tag raises begin with its name, cut out in place by
 * writing a NUL over the character that ends it, then attr with a dict when attributes follow. A
 * closing or empty-element tag raises end. Comments, CDATA sections, processing instructions and
 * declarations raise no events; CDATA and declarations are logged as warnings.
 */
#include "Script/ScriptXmlReader/ScriptXmlReader.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/tessel/xml_attributes.h"

#include "quillet/pyapi.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        // Just after the next _mark, or the end of the text when there is none.
        char * skipPast( char * _cursor, const char * _mark )
        {
            // strstr finds the first match. With _cursor at "x -->y" and _mark "-->", the result
            // points at "y".
            char * found = std::strstr( _cursor, _mark );

            if( found == nullptr )
            {
                // With no match the result is the terminating NUL, so the caller's next strchr
                // finds no "<" and reading stops.
                return _cursor + std::strlen( _cursor );
            }

            return found + std::strlen( _mark );
        }

        // A declaration ("<!DOCTYPE ...>", "<!ELEMENT ...>") ends at the ">" outside its quotes
        // and its internal subset; the elements after it are read as usual.
        char * skipDeclaration( char * _cursor )
        {
            // depth counts the open "[" of an internal subset, so a ">" inside it does not end the
            // declaration. In DOCTYPE r [ <!ENTITY a "b>"> ]>, the quoted ">" is passed over, the
            // entity's ">" comes at depth 1, "]" brings depth back to 0, and the last ">" ends it.
            int depth = 0;
            char quote = '\0';

            for( ; *_cursor != '\0'; ++_cursor )
            {
                char c = *_cursor;

                // Inside quotes every character but the matching quote is passed over, brackets
                // included.
                if( quote != '\0' )
                {
                    if( c == quote )
                    {
                        quote = '\0';
                    }
                }
                else if( c == '"' || c == '\'' )
                {
                    quote = c;
                }
                else if( c == '[' )
                {
                    ++depth;
                }
                else if( c == ']' && depth > 0 )
                {
                    --depth;
                }
                else if( c == '>' && depth == 0 )
                {
                    return _cursor + 1;
                }
            }

            // An unterminated declaration returns its NUL, which ends the reading.
            return _cursor;
        }

        // Each caller checks for null before use and releases what it gets.
        PyObject * text( const char * _text )
        {
            return quillet::string_from_char( _text );
        }

        void callHandler( const ScriptXmlContext & _context, const char * _method, PyObject * _argument )
        {
            // A handler without the method gets nothing; the caller still releases the argument it
            // built.
            if( PyObject_HasAttrString( _context.handler, _method ) == 0 )
            {
                return;
            }

            // Only end passes no argument, so it uses the empty-tuple form.
            if( _argument != nullptr )
            {
                quillet::call_method( _context.handler, _method, "(O)", _argument );
            }
            else
            {
                quillet::call_method( _context.handler, _method, "()" );
            }
        }

        void raiseBegin( const ScriptXmlContext & _context, const char * _name )
        {
            PyObject * name = text( _name );

            // On failure the handler gets no begin for this element.
            if( name == nullptr )
            {
                quillet::check_error();

                return;
            }

            callHandler( _context, "begin", name );
            Py_DECREF( name );
        }

        void raiseEnd( const ScriptXmlContext & _context )
        {
            callHandler( _context, "end", nullptr );
        }

        void raiseAttributes( const ScriptXmlContext & _context, const tessel::xml_attributes & _attributes )
        {
            PyObject * dict = PyDict_New();

            if( dict == nullptr )
            {
                quillet::check_error();

                return;
            }

            // A repeated name keeps its last value.
            for( std::uint32_t index = 0; index != _attributes.count; ++index )
            {
                PyObject * name = text( _attributes.names[index] );
                PyObject * value = text( _attributes.values[index] );

                // A pair that fails is left out and the loop goes on with the next one. Py_XDECREF
                // below copes with whichever of the two is null.
                if( name == nullptr || value == nullptr || PyDict_SetItem( dict, name, value ) != 0 )
                {
                    quillet::check_error();
                }

                Py_XDECREF( name );
                Py_XDECREF( value );
            }

            callHandler( _context, "attr", dict );
            Py_DECREF( dict );
        }

        // An empty-element tag: its end, then on after the next ">".
        char * closeElement( const ScriptXmlContext & _context, char * _cursor )
        {
            // For "<a/>", begin("a") has already been raised, so this end closes it before the
            // cursor moves past ">".
            raiseEnd( _context );

            return skipPast( _cursor, ">" );
        }
    }

    char * parseXmlTag( const ScriptXmlContext & _context, char * _position )
    {
        // _position is just after the "<" that parseXmlText found.
        char * cursor = _position;

        // Only the space counts as a blank inside a tag.
        while( *cursor == ' ' )
        {
            ++cursor;
        }

        switch( *cursor )
        {
        case '\0':
            // A "<" at the very end of the text raises nothing.
            return cursor;

        case '!':
            // Anything inside a comment is ignored, so "<!-- <a> -->" raises no begin for a.
            if( std::strncmp( cursor, "!--", 3 ) == 0 )
            {
                return skipPast( cursor + 3, "-->" );
            }

            // Neither holds events; each is said once, so that a text written for a reader
            // that reads them is not taken for one read in full.
            if( std::strncmp( cursor, "![CDATA[", 8 ) == 0 )
            {
                LOGGER_WARNING( _context.serviceProvider )("parseXml: CDATA section skipped, its text is no tags");

                return skipPast( cursor + 8, "]]>" );
            }

            {
                // Only the letters after "!" are counted, so the log shows "<!DOCTYPE" and not the
                // rest of the text. %.*s needs an int width.
                int keyword = static_cast<int>(std::strspn( cursor + 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" ));

                LOGGER_WARNING( _context.serviceProvider )("parseXml: declaration <!%.*s skipped, reading goes on after it"
                    , keyword
                    , cursor + 1
                    );
            }

            return skipDeclaration( cursor + 1 );

        case '?':
            return skipPast( cursor + 1, "?>" );

        case '/':
            {
                // The closing name is only scanned over. It is neither compared with the open
                // element nor passed to the handler.
                char * end = cursor + 1;

                while( *end != ' ' && *end != '>' && *end != '\0' )
                {
                    ++end;
                }

                // A text that ends inside the tag ends the reading.
                if( *end == '\0' )
                {
                    // The end is not raised when the text stops inside the tag.
                    return end;
                }

                raiseEnd( _context );

                if( *end == '>' )
                {
                    return end + 1;
                }

                // For "</a  >" the scan stops at the first space; the rest up to ">" is skipped.
                return skipPast( end, ">" );
            }

        default:
            break;
        }

        char * name = cursor;

        while( *cursor != ' ' && *cursor != '/' && *cursor != '>' && *cursor != '\0' )
        {
            ++cursor;
        }

        // stop is saved because the NUL written next overwrites it.
        char stop = *cursor;

        if( stop == '\0' )
        {
            // An unterminated name raises no begin.
            return cursor;
        }

        *cursor++ = '\0';

        // The NUL just written makes name a C string, and cursor now points past the overwritten
        // stop.
        raiseBegin( _context, name );

        if( stop == '>' )
        {
            return cursor;
        }

        if( stop == '/' )
        {
            // For "<a/>", stop is '/' and cursor is at '>'. closeElement raises end and moves past
            // ">".
            return closeElement( _context, cursor );
        }

        while( *cursor == ' ' )
        {
            ++cursor;
        }

        if( *cursor == '>' )
        {
            return cursor + 1;
        }

        if( *cursor == '/' )
        {
            return closeElement( _context, cursor );
        }

        // Here begin has been raised but no end follows, because the text has run out.
        if( *cursor == '\0' )
        {
            return cursor;
        }

        // At most 64 attributes are kept; the scanner passes over the rest to the tag's end.
        tessel::xml_attributes attributes;
        // The count starts at zero, so the scanner starts from an empty set.
        attributes.count = 0;

        char * end = tessel::xml_parse_attributes( attributes, cursor, name );

        // attr is raised even when the scanner keeps no attribute, with an empty dict.
        raiseAttributes( _context, attributes );

        if( *end == '>' )
        {
            return end + 1;
        }

        if( *end == '/' )
        {
            return closeElement( _context, end );
        }

        // Anything else, such as the NUL, is returned as is, and the outer search goes on from
        // there.
        return end;
    }

    void parseXmlText( const ScriptXmlContext & _context, char * _text )
    {
        char * cursor = _text;

        // A text shorter than three bytes fails the comparison at its NUL, so no read goes past
        // the end.
        if( std::strncmp( cursor, "\xEF\xBB\xBF", 3 ) == 0 )
        {
            cursor += 3;
        }

        for( ;; )
        {
            char * open = std::strchr( cursor, '<' );

            if( open == nullptr )
            {
                return;
            }

            // parseXmlTag never returns a point beyond the NUL, so strchr always searches inside
            // the text and the loop ends once no "<" is left.
            cursor = parseXmlTag( _context, open + 1 );
        }
    }
}
