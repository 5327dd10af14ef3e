#pragma once

#include "Foundation/String.h"

#include "Interface/Kernel/ServiceProviderInterface.h"

#include <cstddef>

namespace Tavik
{
    namespace Helper
    {
        // Engine strings between UTF-16 and UTF-8 through "UnicodeService". A length of -1 takes
        // the text up to its zero. On failure the out string is left as it was when the service is
        // missing or measuring fails, and cleared when the conversion itself fails.
        bool unicodeToUtf8( ServiceProviderInterface * _serviceProvider, const char16_t * _text, std::size_t _length, String & _out );
        bool utf8ToUnicode( ServiceProviderInterface * _serviceProvider, const char * _text, std::size_t _length, WString & _out );
    }
}
