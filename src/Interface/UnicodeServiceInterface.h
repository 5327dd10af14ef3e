#pragma once

#include "Interface/ServiceInterface.h"

#include <cstdint>

namespace Tavik
{
    // Conversion between UTF-16 and UTF-8 for the engine, in front of the platform's "UnicodeSystem".
    // Sizes count units of the type (bytes, 16-bit units); -1 takes the input to its zero. A
    // capacity counts the units before the terminating zero, which is always written, so the
    // buffer holds one more. A null buffer only measures.
    class UnicodeServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "UnicodeService" )

    public:
        virtual bool unicodeToUtf8( const char16_t * _unicode, int32_t _unicodeSize, char * _utf8, uint32_t _utf8Capacity, uint32_t * _utf8Size ) = 0;
        virtual bool utf8ToUnicode( const char * _utf8, int32_t _utf8Size, char16_t * _unicode, uint32_t _unicodeCapacity, uint32_t * _unicodeSize ) = 0;
    };
}

SERVICE_EXTERN( UnicodeService, Tavik::UnicodeServiceInterface )
