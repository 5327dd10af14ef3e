/*
 * Converts between UTF-16 and UTF-8 through the Windows conversion functions, adjusting the
 * capacity so it excludes the terminating zero and writing that zero itself after the converted
 * units. A size of -1 means zero-terminated input, and 0 means empty input, which succeeds with
 * length 0 without calling the platform.
 */
#pragma once

#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

#include "Host/Text/CodePage.h"

namespace Tavik
{
    // "UnicodeService" for tests, with the contract of the platform's conversion: the capacity
    // counts units before the terminating zero, which is always written; a null buffer measures.
    class TestUnicodeService
        : public ServiceBase<UnicodeServiceInterface>
    {
    public:
        bool unicodeToUtf8( const char16_t * _unicode, int32_t _unicodeSize, char * _utf8, uint32_t _utf8Capacity, uint32_t * _utf8Size ) override
        {
            int capacity = static_cast<int>(_utf8Capacity);
            // With size -1 the platform also converts and counts the input's terminator, so one
            // more unit is allowed: "abcde" with capacity 5 needs 6. A zero capacity stays zero,
            // so the platform only measures.
            if( _unicodeSize == -1 && _utf8Capacity != 0 )
            {
                capacity += 1;
            }

            // Empty input skips the call, whose result of 0 would otherwise be read as a failure.
            int count = _unicodeSize == 0 ? 0 : WideCharToMultiByte( CP_UTF8, 0, _unicode, _unicodeSize, _utf8, capacity, nullptr, nullptr );
            if( count == 0 && _unicodeSize != 0 )
            {
                return false;
            }

            // For size -1 the count includes the terminator, so one is subtracted: "abc" gives
            // count 4 and length 3.
            uint32_t length = static_cast<uint32_t>(_unicodeSize == -1 ? count - 1 : count);
            if( _utf8Size != nullptr )
            {
                *_utf8Size = length;
            }

            if( _utf8 != nullptr )
            {
                // The zero goes just past the counted units, so the buffer must hold _utf8Capacity
                // + 1 bytes.
                _utf8[length] = '\0';
            }

            return true;
        }

        bool utf8ToUnicode( const char * _utf8, int32_t _utf8Size, char16_t * _unicode, uint32_t _unicodeCapacity, uint32_t * _unicodeSize ) override
        {
            int capacity = static_cast<int>(_unicodeCapacity);
            if( _utf8Size == -1 && _unicodeCapacity != 0 )
            {
                capacity += 1;
            }

            // MB_ERR_INVALID_CHARS makes malformed UTF-8 give 0, which returns false.
            int count = _utf8Size == 0 ? 0 : MultiByteToWideChar( CP_UTF8, MB_ERR_INVALID_CHARS, _utf8, _utf8Size, _unicode, capacity );
            if( count == 0 && _utf8Size != 0 )
            {
                return false;
            }

            // Same terminator adjustment as above: "ab" with size -1 gives count 3 and length 2.
            uint32_t length = static_cast<uint32_t>(_utf8Size == -1 ? count - 1 : count);
            if( _unicodeSize != nullptr )
            {
                *_unicodeSize = length;
            }

            if( _unicode != nullptr )
            {
                _unicode[length] = 0;
            }

            return true;
        }
    };
}
