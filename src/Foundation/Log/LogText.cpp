/*
 * Converts UTF-16 text to UTF-8 for log output. Both public overloads feed a begin/end range into
 * one converter that pairs surrogates and replaces any unpaired surrogate with U+FFFD. The output
 * is therefore always valid UTF-8.
 */
#include "Foundation/Log/LogText.h"

#include <utf8.h>

#include <iterator>

namespace Tavik
{
    namespace Helper
    {
        namespace
        {
            String s_logText( const char16_t * _begin, const char16_t * _end )
            {
                String text;
                // One byte per unit is only a lower bound, because non-ASCII units need two to
                // four bytes and the string grows as needed.
                text.reserve( static_cast<size_t>(_end - _begin) );

                for( const char16_t * cursor = _begin; cursor != _end; ++cursor )
                {
                    std::uint32_t unit = *cursor;
                    std::uint32_t codePoint = unit;

                    if( unit >= 0xD800 && unit <= 0xDBFF && cursor + 1 != _end && cursor[1] >= 0xDC00 && cursor[1] <= 0xDFFF )
                    {
                        // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200,
                        // which is 0x1F600. The low unit is then consumed by the extra increment.
                        codePoint = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(cursor[1]) - 0xDC00);
                        ++cursor;
                    }
                    else if( unit >= 0xD800 && unit <= 0xDFFF )
                    {
                        // A lone high surrogate, a high surrogate at the end of the text, or a
                        // stray low surrogate is each replaced by U+FFFD.
                        codePoint = 0xFFFD;
                    }

                    utf8::unchecked::append( codePoint, std::back_inserter( text ) );
                }

                return text;
            }
        }

        String logText( const WString & _text )
        {
            return s_logText( _text.data(), _text.data() + _text.size() );
        }

        String logText( const char16_t * _text )
        {
            if( _text == nullptr )
            {
                // A null pointer yields an empty string, so log callers need not check for null
                // first.
                return String();
            }

            return s_logText( _text, _text + std::char_traits<char16_t>::length( _text ) );
        }
    }
}
