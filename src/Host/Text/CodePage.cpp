/*
 * Converts text between UTF-8 and UTF-16 for the two code-page calls, using the utf8 library to
 * decode and encode. Each call first checks its arguments and flags. It then makes a counting pass
 * over the whole input to learn how many output units it needs, and only after that, if the caller
 * gave room, a second pass that writes. Because the count comes first, a buffer that is too small
 * gets nothing written. On the UTF-16 side s_nextCodePoint pairs surrogates itself, so the
 * counting pass and the writing pass see the same code points.
 */
#include "Host/Text/CodePage.h"

#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <utf8.h>

namespace
{
    const std::uint32_t s_replacementCharacter = 0xFFFDu;

    // Sets the thread's last error and yields 0, the failure result of both conversions, so each
    // check can fail in one statement.
    int s_fail( DWORD _error )
    {
        SetLastError( _error );
        return 0;
    }

    // Reads one code point at _index, pairing surrogates; a lone surrogate reads as U+FFFD.
    std::uint32_t s_nextCodePoint( LPCWSTR _text, std::size_t _count, std::size_t & _index )
    {
        // The unit is taken as an unsigned 16-bit value whatever the width and signedness of
        // WCHAR, so the range tests below see 0 to 0xFFFF.
        std::uint32_t unit = static_cast<std::uint16_t>(_text[_index++]);

        if( unit >= 0xD800u && unit <= 0xDBFFu )
        {
            // A high surrogate as the last unit has no partner. When the next unit is not a low
            // surrogate, the index is not advanced, so that unit is read again on its own at the
            // next call.
            if( _index < _count )
            {
                std::uint32_t trail = static_cast<std::uint16_t>(_text[_index]);
                if( trail >= 0xDC00u && trail <= 0xDFFFu )
                {
                    ++_index;
                    // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    return 0x10000u + ((unit - 0xD800u) << 10) + (trail - 0xDC00u);
                }
            }

            return s_replacementCharacter;
        }

        // A low surrogate reached here had no high surrogate before it.
        if( unit >= 0xDC00u && unit <= 0xDFFFu )
        {
            return s_replacementCharacter;
        }

        return unit;
    }

    std::size_t s_utf8Units( std::uint32_t _codePoint )
    {
        // Below 0x80 takes one byte, below 0x800 two, below 0x10000 three, and anything else four.
        // U+FFFD therefore counts as 3 bytes.
        return _codePoint < 0x80u ? 1 : (_codePoint < 0x800u ? 2 : (_codePoint < 0x10000u ? 3 : 4));
    }
}

int MultiByteToWideChar( UINT _codePage, DWORD _flags, LPCSTR _multiByte, int _multiByteCount, LPWSTR _wideChar, int _wideCharCount )
{
    // A null output is allowed only with capacity 0, which means measure only.
    if( _codePage != CP_UTF8 || _multiByte == nullptr || _multiByteCount == 0 || _multiByteCount < -1 || _wideCharCount < 0 || (_wideChar == nullptr && _wideCharCount != 0) )
    {
        return s_fail( ERROR_INVALID_PARAMETER );
    }

    // Only strict mode is offered, so any other flags value, 0 included, fails.
    if( _flags != MB_ERR_INVALID_CHARS )
    {
        return s_fail( ERROR_INVALID_FLAGS );
    }

    const char * begin = _multiByte;
    // With -1 the end lies one past the terminating zero, so the zero is validated, counted and
    // written like any other byte. For example, "ab" gives end = begin + 3 and a result of 3.
    const char * end = _multiByte + (_multiByteCount == -1 ? std::strlen( _multiByte ) + 1 : static_cast<std::size_t>(_multiByteCount));

    // The whole range is checked before anything else, so the unchecked decoding below never meets
    // ill-formed bytes.
    if( utf8::find_invalid( begin, end ) != end )
    {
        return s_fail( ERROR_NO_UNICODE_TRANSLATION );
    }

    // UTF-16 never needs more units than UTF-8 has bytes, so the count fits in an int.
    std::size_t needed = 0;
    for( const char * it = begin; it != end; )
    {
        // A code point above U+FFFF needs a surrogate pair, so it counts 2 units; every other code
        // point counts 1.
        needed += utf8::unchecked::next( it ) > 0xFFFFu ? 2 : 1;
    }

    if( _wideCharCount == 0 )
    {
        return static_cast<int>(needed);
    }

    // Checked before writing, so a short buffer receives nothing.
    if( needed > static_cast<std::size_t>(_wideCharCount) )
    {
        return s_fail( ERROR_INSUFFICIENT_BUFFER );
    }

    // Writes exactly needed units. The output carries a terminator only if the input had one.
    utf8::unchecked::utf8to16( begin, end, _wideChar );

    return static_cast<int>(needed);
}

int WideCharToMultiByte( UINT _codePage, DWORD _flags, LPCWSTR _wideChar, int _wideCharCount, LPSTR _multiByte, int _multiByteCount, LPCSTR _defaultChar, LPBOOL _usedDefaultChar )
{
    // Both default-character arguments must be null, because an unpaired surrogate always becomes
    // U+FFFD.
    if( _codePage != CP_UTF8 || _wideChar == nullptr || _wideCharCount == 0 || _wideCharCount < -1 || _multiByteCount < 0 || (_multiByte == nullptr && _multiByteCount != 0) || _defaultChar != nullptr || _usedDefaultChar != nullptr )
    {
        return s_fail( ERROR_INVALID_PARAMETER );
    }

    if( _flags != 0 )
    {
        return s_fail( ERROR_INVALID_FLAGS );
    }

    // With -1 the count, found with HostPath::length, includes the terminating zero, which is then
    // converted and counted like any other unit.
    std::size_t count = _wideCharCount == -1 ? HostPath::length( _wideChar ) + 1 : static_cast<std::size_t>(_wideCharCount);

    std::size_t needed = 0;
    // s_nextCodePoint advances the index by one or two. It takes a pair only when the second unit
    // lies before count, so the loop stops exactly at count.
    for( std::size_t index = 0; index != count; )
    {
        needed += s_utf8Units( s_nextCodePoint( _wideChar, count, index ) );
    }

    // This direction can grow the text: one UTF-16 unit may need three bytes, so a long input can
    // need more bytes than an int can report.
    if( needed > static_cast<std::size_t>(INT_MAX) )
    {
        return s_fail( ERROR_INSUFFICIENT_BUFFER );
    }

    if( _multiByteCount == 0 )
    {
        return static_cast<int>(needed);
    }

    if( needed > static_cast<std::size_t>(_multiByteCount) )
    {
        return s_fail( ERROR_INSUFFICIENT_BUFFER );
    }

    char * out = _multiByte;
    // The second pass decodes the same units again and gets the same code points, so it writes
    // exactly needed bytes.
    for( std::size_t index = 0; index != count; )
    {
        out = utf8::unchecked::append( s_nextCodePoint( _wideChar, count, index ), out );
    }

    return static_cast<int>(needed);
}
