/*
 * Converts between numbers and narrow or 16-bit text with standard string streams, and splits,
 * joins and trims strings. Wide text is first mapped to an ASCII-only narrow copy and parsed like
 * narrow text, and formatted numbers are widened back unit by unit, so both kinds of text follow
 * the same stream rules. The streams use tessel::stl_allocator, as the String types do.
 */
#include "Foundation/StringUtil.h"

#include <sstream>

namespace Tavik
{
    namespace Helper
    {
        namespace
        {
            typedef std::basic_istringstream<char, std::char_traits<char>, tessel::stl_allocator<char>> InputStringStream;
            typedef std::basic_ostringstream<char, std::char_traits<char>, tessel::stl_allocator<char>> OutputStringStream;

            // Numbers are ASCII. Wide text is read through the narrow stream unit by unit: a unit
            // outside ASCII becomes a character that is neither white space nor part of a number, so
            // it stops an extraction exactly where it would stop one on wide text.
            String s_narrowNumberText( const WString & _text )
            {
                String text;
                text.reserve( _text.size() );
                for( char16_t unit : _text )
                {
                    text.push_back( unit < 0x80 ? static_cast<char>(unit) : '\x7F' );
                }

                return text;
            }

            // Formatted numbers hold only ASCII characters, so widening each char to one 16-bit
            // unit gives the same text.
            void s_widenNumberText( const String & _text, WString & _out )
            {
                _out.assign( _text.begin(), _text.end() );
            }

            template<class T>
            bool s_parse( const String & _text, T & _value )
            {
                InputStringStream stream( _text );
                stream >> _value;

                // A number too large for the type sets failbit, so such text is refused too;
                // reaching the end of the text right after a number only sets eofbit and still
                // counts as success.
                return stream.fail() == false && stream.bad() == false;
            }

            template<class T>
            void s_format( T _value, String & _text )
            {
                OutputStringStream stream;
                stream << _value;
                _text = stream.str();
            }

            bool s_parseInts( const WString & _text, int32_t * const * _values, uint32_t _count, bool _separated )
            {
                InputStringStream stream( s_narrowNumberText( _text ) );

                for( uint32_t index = 0; index != _count; ++index )
                {
                    if( index != 0 && _separated == true )
                    {
                        // The extraction skips white space and then takes whatever character comes
                        // next, digits included. Example: "10,20" gives 10 and 20, while "10 20"
                        // gives 10 and 0, because the separator read takes the 2.
                        char separator;
                        stream >> separator;
                    }

                    // Values are written as they are read, so on a false return the earlier
                    // outputs already hold their numbers.
                    stream >> *_values[index];

                    if( stream.fail() == true || stream.bad() == true )
                    {
                        return false;
                    }
                }

                return true;
            }

            const char s_trimSet[] = " \t\r";

            template<class S, class V>
            void s_split( V & _pieces, const S & _text, bool _compress, const S & _delimiters )
            {
                // Without delimiters the whole text is one piece, an empty text included.
                if( _delimiters.empty() == true )
                {
                    _pieces.push_back( _text );
                    return;
                }

                typename S::size_type start = 0;
                for( ;; )
                {
                    typename S::size_type found = _text.find_first_of( _delimiters, start );
                    if( found == S::npos )
                    {
                        break;
                    }

                    // Without _compress each delimiter ends a piece, so "a,,b" split at "," gives
                    // "a", "", "b".
                    _pieces.push_back( _text.substr( start, found - start ) );

                    start = found + 1;
                    // With _compress, start jumps past the whole run: "a,,b," gives "a" and "b". A
                    // delimiter at the very beginning still yields an empty first piece, since
                    // only runs after a found delimiter are skipped.
                    if( _compress == true )
                    {
                        start = _text.find_first_not_of( _delimiters, start );
                        if( start == S::npos )
                        {
                            // Only delimiters follow: no empty last piece.
                            return;
                        }
                    }
                }

                // The rest after the last delimiter, empty when the text ends with one and
                // _compress is off; pieces are appended, never cleared.
                _pieces.push_back( _text.substr( start ) );
            }
        }

        bool stringToInt( const String & _text, int32_t & _value )
        {
            return s_parse( _text, _value );
        }

        bool stringToUnsigned( const String & _text, uint32_t & _value )
        {
            return s_parse( _text, _value );
        }

        bool stringToFloat( const String & _text, float & _value )
        {
            return s_parse( _text, _value );
        }

        bool wstringToInt( const WString & _text, int32_t & _value )
        {
            // The narrowed copy keeps each unit's position, so the number is found where it stands
            // in the wide text.
            return s_parse( s_narrowNumberText( _text ), _value );
        }

        bool wstringToUnsigned( const WString & _text, uint32_t & _value )
        {
            return s_parse( s_narrowNumberText( _text ), _value );
        }

        bool wstringToFloat( const WString & _text, float & _value )
        {
            return s_parse( s_narrowNumberText( _text ), _value );
        }

        bool wstringToInt2( const WString & _text, int32_t & _a, int32_t & _b, bool _separated )
        {
            int32_t * values[] = {&_a, &_b};
            return s_parseInts( _text, values, 2, _separated );
        }

        bool wstringToInt4( const WString & _text, int32_t & _a, int32_t & _b, int32_t & _c, int32_t & _d, bool _separated )
        {
            int32_t * values[] = {&_a, &_b, &_c, &_d};
            return s_parseInts( _text, values, 4, _separated );
        }

        bool intToString( int32_t _value, String & _text )
        {
            s_format( _value, _text );
            return true;
        }

        bool unsignedToString( uint32_t _value, String & _text )
        {
            s_format( _value, _text );
            return true;
        }

        bool floatToString( float _value, String & _text )
        {
            // Widened to double before formatting; with the default precision 0.1f still prints as
            // 0.1.
            s_format( static_cast<double>(_value), _text );
            return true;
        }

        bool intToWString( int32_t _value, WString & _text )
        {
            String text;
            s_format( _value, text );
            s_widenNumberText( text, _text );
            return true;
        }

        bool unsignedToWString( uint32_t _value, WString & _text )
        {
            String text;
            s_format( _value, text );
            s_widenNumberText( text, _text );
            return true;
        }

        bool floatToWString( float _value, WString & _text )
        {
            String text;
            s_format( static_cast<double>(_value), text );
            s_widenNumberText( text, _text );
            return true;
        }

        void trim( String & _text, bool _left, bool _right )
        {
            // Right end first, then left. Example: "  ab \t" becomes "ab"; text of only blanks
            // becomes empty, since find_last_not_of gives npos and everything is erased.
            if( _right == true )
            {
                String::size_type last = _text.find_last_not_of( s_trimSet );
                _text.erase( last == String::npos ? 0 : last + 1 );
            }

            if( _left == true )
            {
                String::size_type first = _text.find_first_not_of( s_trimSet );
                // npos here can only mean the text is all blanks, or empty already, so everything
                // goes.
                _text.erase( 0, first == String::npos ? _text.size() : first );
            }
        }

        void split( TVectorString & _pieces, const String & _text, bool _compress, const String & _delimiters )
        {
            s_split( _pieces, _text, _compress, _delimiters );
        }

        void wsplit( TVectorWString & _pieces, const WString & _text, bool _compress, const WString & _delimiters )
        {
            s_split( _pieces, _text, _compress, _delimiters );
        }

        void join( const String & _delimiter, const TVectorString & _pieces, String & _text )
        {
            _text.clear();

            // The flag puts the delimiter only between pieces: ["a", "b"] with "-" gives "a-b".
            bool first = true;
            for( const String & piece : _pieces )
            {
                if( first == false )
                {
                    _text += _delimiter;
                }

                _text += piece;
                first = false;
            }
        }

        const String & emptyString()
        {
            static const String s_empty;
            return s_empty;
        }

        const WString & emptyWString()
        {
            static const WString s_empty;
            return s_empty;
        }

        const tessel::const_string & emptyConstString()
        {
            return tessel::const_string::none();
        }
    }
}
