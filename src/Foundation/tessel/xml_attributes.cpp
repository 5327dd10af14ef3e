#include "Foundation/tessel/xml_attributes.h"

#include <cstring>

namespace tessel
{
    namespace
    {
        // Larger than any code point: digits beyond it cannot bring the value back into range.
        constexpr uint32_t s_codepoint_overflow = 0x110000;

        // One table for both forms: a decimal reference reads the letters a to f as 10 to 15 as
        // well, each times ten like any digit ("&#1a;" is 1 x 10 + 10).
        int s_digit( char _c )
        {
            if( _c >= '0' && _c <= '9' )
            {
                return _c - '0';
            }

            if( _c >= 'a' && _c <= 'f' )
            {
                return _c - 'a' + 10;
            }

            if( _c >= 'A' && _c <= 'F' )
            {
                return _c - 'A' + 10;
            }

            return -1;
        }

        // Writes the code point as UTF-8; nothing for one beyond U+10FFFF.
        char * s_write_utf8( char * _out, uint32_t _codepoint )
        {
            if( _codepoint < 0x80 )
            {
                *_out++ = static_cast<char>(_codepoint);
            }
            else if( _codepoint <= 0x7FF )
            {
                *_out++ = static_cast<char>(0xC0 | (_codepoint >> 6));
                *_out++ = static_cast<char>(0x80 | (_codepoint & 0x3F));
            }
            else if( _codepoint <= 0xFFFF )
            {
                *_out++ = static_cast<char>(0xE0 | (_codepoint >> 12));
                *_out++ = static_cast<char>(0x80 | ((_codepoint >> 6) & 0x3F));
                *_out++ = static_cast<char>(0x80 | (_codepoint & 0x3F));
            }
            else if( _codepoint <= 0x10FFFF )
            {
                *_out++ = static_cast<char>(0xF0 | (_codepoint >> 18));
                *_out++ = static_cast<char>(0x80 | ((_codepoint >> 12) & 0x3F));
                *_out++ = static_cast<char>(0x80 | ((_codepoint >> 6) & 0x3F));
                *_out++ = static_cast<char>(0x80 | (_codepoint & 0x3F));
            }

            return _out;
        }

        struct named_entity
        {
            const char * text;
            std::size_t length;
            const char * bytes;
        };

        const named_entity s_named_entities[] = {
            {"&amp;", 5, "&"},
            {"&lt;", 4, "<"},
            {"&gt;", 4, ">"},
            {"&apos;", 6, "'"},
            {"&quot;", 6, "\""},
            {"&nbsp;", 6, "\xC2\xA0"},
        };

        // Decodes one "&#..." entity at _in; returns the read position after it and moves _out.
        // Every entity is at least as long as the bytes it stands for, so writing never overtakes
        // reading.
        char * s_decode_numeric( char * _in, char *& _out )
        {
            char * cursor = _in + 2;

            uint32_t base = 10;
            if( *cursor == 'x' )
            {
                base = 16;
                ++cursor;
            }

            // Each digit only raises the value, so one that stays in range never met the cap.
            uint32_t codepoint = 0;
            for( int digit = s_digit( *cursor ); digit != -1; digit = s_digit( *cursor ) )
            {
                if( codepoint < s_codepoint_overflow )
                {
                    codepoint = codepoint * base + static_cast<uint32_t>(digit);
                }

                ++cursor;
            }

            // The character after the digits (normally ";") goes with the entity, unless the value
            // ends right there.
            if( *cursor != '\0' )
            {
                ++cursor;
            }

            _out = s_write_utf8( _out, codepoint );

            return cursor;
        }

        void s_decode_entities( char * _value )
        {
            char * in = _value;
            char * out = _value;

            while( *in != '\0' )
            {
                if( *in != '&' )
                {
                    *out++ = *in++;
                    continue;
                }

                if( in[1] == '#' )
                {
                    in = s_decode_numeric( in, out );
                    continue;
                }

                bool decoded = false;
                for( const named_entity & entity : s_named_entities )
                {
                    if( std::strncmp( in, entity.text, entity.length ) == 0 )
                    {
                        for( const char * bytes = entity.bytes; *bytes != '\0'; ++bytes )
                        {
                            *out++ = *bytes;
                        }

                        in += entity.length;
                        decoded = true;
                        break;
                    }
                }

                if( decoded == false )
                {
                    *out++ = *in++;
                }
            }

            *out = '\0';
        }

        bool s_is_tag_end( char _c )
        {
            return _c == '/' || _c == '>' || _c == '\0';
        }

        bool s_is_blank( char _c )
        {
            return _c == ' ' || _c == '\t' || _c == '\r' || _c == '\n';
        }

        void s_note( const char *& _first, const char * _at )
        {
            if( _first == nullptr )
            {
                _first = _at;
            }
        }

        // The attributes of a tag from _text. With _attributes null it only looks and writes
        // nothing: a caller learns where the tag ends and whether it has the shape before it
        // cuts the text.
        char * s_walk( xml_attributes * _attributes, char * _text, xml_parse_report & _report )
        {
            _report.passed_over = 0;
            _report.malformed = nullptr;
            _report.unusual = nullptr;

            char * cursor = _text;

            for( ;; )
            {
                if( s_is_tag_end( *cursor ) == true )
                {
                    return cursor;
                }

                char * name = cursor;
                while( s_is_blank( *cursor ) == false && *cursor != '=' )
                {
                    // A name that runs into the end of the tag has no value: the tag ends here.
                    if( s_is_tag_end( *cursor ) == true )
                    {
                        s_note( _report.malformed, name );

                        return cursor;
                    }

                    // A quote in a name is one astray, or the one after the value before it,
                    // which then ran on over what followed.
                    if( *cursor == '"' )
                    {
                        s_note( _report.malformed, name );
                    }

                    ++cursor;
                }

                if( cursor == name )
                {
                    s_note( _report.unusual, name );
                }

                bool equals = *cursor == '=';

                if( _attributes != nullptr )
                {
                    *cursor = '\0';
                }

                ++cursor;

                // Anything between the name and the opening quote is passed over.
                while( *cursor != '"' )
                {
                    if( s_is_tag_end( *cursor ) == true )
                    {
                        s_note( _report.malformed, name );

                        return cursor;
                    }

                    if( equals == false && *cursor == '=' )
                    {
                        equals = true;
                    }
                    else if( s_is_blank( *cursor ) == false )
                    {
                        s_note( _report.unusual, cursor );
                    }

                    ++cursor;
                }

                if( equals == false )
                {
                    s_note( _report.unusual, cursor );
                }

                char * value = ++cursor;
                while( *cursor != '"' )
                {
                    // A value never closed runs to the end of the text; it is not recorded.
                    if( *cursor == '\0' )
                    {
                        s_note( _report.malformed, value - 1 );

                        return cursor;
                    }

                    ++cursor;
                }

                if( _attributes != nullptr )
                {
                    *cursor = '\0';

                    if( _attributes->count < xml_attributes_max )
                    {
                        s_decode_entities( value );

                        _attributes->names[_attributes->count] = name;
                        _attributes->values[_attributes->count] = value;
                        ++_attributes->count;
                    }
                    else
                    {
                        ++_report.passed_over;
                    }
                }

                ++cursor;

                // The next name may follow the closing quote without a blank.
                if( s_is_blank( *cursor ) == false && s_is_tag_end( *cursor ) == false )
                {
                    s_note( _report.unusual, cursor );
                }

                while( s_is_blank( *cursor ) == true )
                {
                    ++cursor;
                }
            }
        }
    }

    char * xml_parse_attributes( xml_attributes & _attributes, char * _text, const char * _tag )
    {
        xml_parse_report report;

        return xml_parse_attributes( _attributes, _text, _tag, report );
    }

    char * xml_parse_attributes( xml_attributes & _attributes, char * _text, const char * _tag, uint32_t & _passed_over )
    {
        xml_parse_report report;

        char * end = xml_parse_attributes( _attributes, _text, _tag, report );

        _passed_over = report.passed_over;

        return end;
    }

    char * xml_parse_attributes( xml_attributes & _attributes, char * _text, const char * _tag, xml_parse_report & _report )
    {
        (void)_tag;

        return s_walk( &_attributes, _text, _report );
    }

    const char * xml_check_attributes( const char * _text, xml_parse_report & _report )
    {
        // Nothing is written without a record.
        return s_walk( nullptr, const_cast<char *>(_text), _report );
    }
}
