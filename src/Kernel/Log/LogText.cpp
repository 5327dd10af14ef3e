/*
 * Converts UTF-16 text to UTF-8 for log lines. The path variants also turn each '\\' into '/'.
 */
#include "Kernel/Log/LogText.h"

#include "Host/Text/CodePage.h"

#include <climits>

namespace Tavik
{
    namespace Helper
    {
        namespace
        {
            String s_logText( const char16_t * _text, std::size_t _length )
            {
                // The platform conversion refuses an empty text; a longer one than it counts is cut.
                if( _length == 0 )
                {
                    return String();
                }

                // The platform call counts in int, so longer texts are cut at INT_MAX units.
                int count = _length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(_length);

                // The first call only measures the result. For example, one unit U+00E9 needs 2
                // bytes.
                int needed = WideCharToMultiByte( CP_UTF8, 0, _text, count, nullptr, 0, nullptr, nullptr );
                if( needed <= 0 )
                {
                    return String();
                }

                // Because an explicit length is passed, no terminator is counted, and the string
                // holds exactly the converted bytes.
                String text( static_cast<std::size_t>(needed), '\0' );
                WideCharToMultiByte( CP_UTF8, 0, _text, count, &text[0], needed, nullptr, nullptr );

                return text;
            }

            String s_systemSeparators( String _path )
            {
                // The parameter is taken by value, so this rewrites a copy and leaves the caller's
                // string unchanged.
                for( char & ch : _path )
                {
                    if( ch == '\\' )
                    {
                        ch = '/';
                    }
                }

                return _path;
            }
        }

        String logText( const WString & _text )
        {
            return s_logText( _text.data(), _text.size() );
        }

        String logText( const char16_t * _text )
        {
            if( _text == nullptr )
            {
                return String();
            }

            return s_logText( _text, std::char_traits<char16_t>::length( _text ) );
        }

        String logPath( const WString & _path )
        {
            return s_systemSeparators( logText( _path ) );
        }

        String logPath( const char16_t * _path )
        {
            return s_systemSeparators( logText( _path ) );
        }
    }
}
