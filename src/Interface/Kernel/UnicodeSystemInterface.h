#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include <cstdint>

namespace Tavik
{
    // The platform's conversion between UTF-16 and UTF-8. Sizes count units of the text's own
    // type; -1 takes the input up to its terminating zero. A capacity counts the units that may
    // be written before the terminating zero, which is always written, so the buffer holds one
    // unit more. A null buffer with capacity 0 only measures. The result size excludes the zero.
    class UnicodeSystemInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "UnicodeSystem" )

    public:
        virtual bool unicodeToUtf8( const char16_t * _unicode, std::int32_t _unicodeSize, char * _utf8, std::uint32_t _utf8Capacity, std::uint32_t * _utf8Size ) = 0;
        virtual bool utf8ToUnicode( const char * _utf8, std::int32_t _utf8Size, char16_t * _unicode, std::uint32_t _unicodeCapacity, std::uint32_t * _unicodeSize ) = 0;
    };
}

SERVICE_EXTERN( UnicodeSystem, Tavik::UnicodeSystemInterface )
