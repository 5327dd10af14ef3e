#pragma once

#include "Interface/Kernel/ServiceInterface.h"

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
        virtual bool unicodeToUtf8( const char16_t * _text, std::int32_t _length, char * _buffer, std::uint32_t _capacity, std::uint32_t * _outLength ) = 0;
        virtual bool utf8ToUnicode( const char * _text, std::int32_t _length, char16_t * _buffer, std::uint32_t _capacity, std::uint32_t * _outLength ) = 0;
    };
}

SERVICE_EXTERN( UnicodeService, Tavik::UnicodeServiceInterface )
