#pragma once

#include "Foundation/String.h"

#include <cstdint>

namespace Tavik
{
    // How a UTF-8 sequence failed to decode; the numbers are the ones the log lines show.
    enum ETextUtf8Error : std::uint32_t
    {
        TUE_OK = 0,
        TUE_NOT_ENOUGH_ROOM = 1,
        TUE_INVALID_LEAD = 2,
        TUE_INCOMPLETE_SEQUENCE = 3,
        TUE_OVERLONG_SEQUENCE = 4,
        TUE_INVALID_CODE_POINT = 5,
    };

    namespace Helper
    {
        // Decodes the sequence at _it into _code and moves _it behind it. A sequence that does
        // not decode (a bad lead or continuation byte, an overlong form, a code point above
        // U+10FFFF or a surrogate) leaves _code alone and moves _it past its lead byte and the
        // continuation bytes behind it, so a walk never stops on the same byte twice.
        ETextUtf8Error utf8NextCode( const char *& _it, const char * _end, std::uint32_t & _code );

        // The first byte of the first sequence that does not decode, or _end.
        const char * utf8FindInvalid( const char * _begin, const char * _end );

        // The text with every sequence that does not decode replaced by U+FFFD.
        void utf8Repair( const char * _begin, const char * _end, String & _repaired );
    }
}
