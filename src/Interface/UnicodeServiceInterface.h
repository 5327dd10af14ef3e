#pragma once

#include "Interface/ServiceInterface.h"

#include <cstdint>

namespace Tavik
{
    // The engine's text conversion between UTF-16 and UTF-8; the contract is that of
    // UnicodeSystemInterface, to which it forwards.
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
