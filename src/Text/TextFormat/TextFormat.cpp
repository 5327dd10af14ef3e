/*
 * Expands "%N%" placeholders in one pass. Plain text up to each '%' is copied, "%%" becomes '%',
 * and "%N%" becomes _args[N-1].
 */
#include "Text/TextFormat/TextFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Tavik
{
    namespace Helper
    {
        bool formatPlaceholders( const char * _format, const TVectorString & _args, String & _text )
        {
            std::size_t highest = 0;

            const char * it = _format;

            for( ;; )
            {
                const char * mark = std::strchr( it, '%' );

                if( mark == nullptr )
                {
                    _text.append( it );

                    break;
                }

                _text.append( it, mark );

                if( mark[1] == '%' )
                {
                    _text += '%';
                    it = mark + 2;

                    continue;
                }

                const char * digit = mark + 1;

                // N must start with a digit from 1 to 9, so "%0%", "%x" and a lone '%' at the end
                // all fail.
                if( *digit < '1' || *digit > '9' )
                {
                    return false;
                }

                std::size_t number = 0;

                for( ; *digit >= '0' && *digit <= '9'; ++digit )
                {
                    number = number * 10 + std::size_t( *digit - '0' );

                    // The check runs after each digit, so N never exceeds the argument count and
                    // cannot overflow.
                    if( number > _args.size() )
                    {
                        return false;
                    }
                }

                if( *digit != '%' )
                {
                    return false;
                }

                _text += _args[number - 1];
                highest = std::max( highest, number );

                it = digit + 1;
            }

            // True only when the largest N equals the argument count. "a%2%" passes with two
            // arguments and fails with three, and a format with no placeholders passes with no
            // arguments.
            return highest == _args.size();
        }
    }
}
