/*
 * Converts text between UTF-16 and UTF-8 engine strings by asking the kernel Unicode service
 * twice: once to measure the result and once to write it into the output string.
 */
#include "Kernel/Unicode/UnicodeHelper.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Interface/Kernel/UnicodeServiceInterface.h"

#include <cstdint>

namespace Tavik
{
    namespace
    {
        // Measures first, then converts straight into the string's own storage; the service
        // terminates the result, which lands on the string's own terminator.
        template<class From, class To, class Convert>
        bool s_convert( ServiceProviderInterface * _serviceProvider, const From * _text, std::size_t _length, To & _out, Convert _convert )
        {
            UnicodeServiceInterface * unicodeService = Helper::getService<UnicodeServiceInterface>( _serviceProvider );
            if( unicodeService == nullptr )
            {
                return false;
            }

            // Narrows to the service's signed 32-bit count, so a size_t of -1 arrives as -1.
            std::int32_t length = static_cast<std::int32_t>(_length);

            std::uint32_t needed = 0;
            // Measuring pass: with a null buffer and zero capacity, the service only reports in
            // needed how many units the result takes.
            if( (unicodeService->*_convert)(_text, length, nullptr, 0, &needed) == false )
            {
                return false;
            }

            // An empty result needs no second call and no write into the string.
            if( needed == 0 )
            {
                _out.clear();

                return true;
            }

            // Sizes the string to exactly the measured count, e.g. needed 5 gives five units of
            // room at &_out[0].
            _out.resize( needed );

            // The length is already known, so this writing pass asks for none back.
            if( (unicodeService->*_convert)(_text, length, &_out[0], needed, nullptr) == false )
            {
                _out.clear();

                return false;
            }

            return true;
        }
    }

    namespace Helper
    {
        bool unicodeToUtf8( ServiceProviderInterface * _serviceProvider, const char16_t * _text, std::size_t _length, String & _out )
        {
            // The member pointer picks the direction; both directions share the measure-then-write
            // steps.
            return s_convert( _serviceProvider, _text, _length, _out, &UnicodeServiceInterface::unicodeToUtf8 );
        }

        bool utf8ToUnicode( ServiceProviderInterface * _serviceProvider, const char * _text, std::size_t _length, WString & _out )
        {
            return s_convert( _serviceProvider, _text, _length, _out, &UnicodeServiceInterface::utf8ToUnicode );
        }
    }
}
