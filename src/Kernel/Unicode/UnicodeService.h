#pragma once

#include "Interface/Kernel/UnicodeServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    // "UnicodeService": the kernel's front of "UnicodeSystem", so that engine code depends on a
    // kernel service and not on the platform layer. Stateless; any thread may call it.
    class UnicodeService
        : public ServiceBase<UnicodeServiceInterface>
    {
    public:
        UnicodeService();
        ~UnicodeService() override;

    public:
        bool unicodeToUtf8( const char16_t * _text, std::int32_t _length, char * _buffer, std::uint32_t _capacity, std::uint32_t * _outLength ) override;
        bool utf8ToUnicode( const char * _text, std::int32_t _length, char16_t * _buffer, std::uint32_t _capacity, std::uint32_t * _outLength ) override;
    };
}
