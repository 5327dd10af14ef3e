#pragma once

#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    // "UnicodeSystem": UTF-16 and UTF-8 through the platform's code-page calls. Keeps no state
    // besides its provider, so any thread may call it.
    class Win32UnicodeSystem
        : public ServiceBase<UnicodeSystemInterface>
    {
    public:
        Win32UnicodeSystem();
        ~Win32UnicodeSystem() override;

    public:
        bool unicodeToUtf8( const char16_t * _unicode, std::int32_t _unicodeSize, char * _utf8, std::uint32_t _utf8Capacity, std::uint32_t * _utf8Size ) override;
        bool utf8ToUnicode( const char * _utf8, std::int32_t _utf8Size, char16_t * _unicode, std::uint32_t _unicodeCapacity, std::uint32_t * _unicodeSize ) override;
    };
}
