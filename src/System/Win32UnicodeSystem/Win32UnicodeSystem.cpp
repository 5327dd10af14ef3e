/*
 * Converts between UTF-16 and UTF-8 with WideCharToMultiByte and MultiByteToWideChar. Both
 * directions share one shape: a size of -1 means a zero-terminated input, a capacity of 0 asks
 * only for the length, and on success the length without terminator goes to the size pointer and a
 * terminator follows the text in the buffer. Failures and results that do not fit are logged with
 * the input and return false.
 */
#include "System/Win32UnicodeSystem/Win32UnicodeSystem.h"

#include "Interface/Platform/WindowsLayerInterface.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Foundation/String.h"

#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Text/CodePage.h"

#include <climits>

SERVICE_FACTORY( UnicodeSystem, Tavik::UnicodeSystemInterface, Tavik::Win32UnicodeSystem )

namespace Tavik
{
    namespace
    {
        // The platform's size argument for an output capacity: one more for a zero-terminated
        // input, whose terminator the platform writes and counts.
        int s_outputSize( std::int32_t _inputSize, std::uint32_t _capacity )
        {
            std::uint64_t size = _capacity;

            // For "hi" with size -1 and capacity 2 the platform is told 3, room for both units and
            // the terminator it adds. A sized input gets no terminator from the platform, so its
            // capacity stands. Capacity 0 stays 0, which makes the call only measure.
            if( _inputSize == -1 && _capacity != 0 )
            {
                size += 1;
            }

            // Widened first so a capacity of 0xFFFFFFFF plus one cannot wrap, then cut to the
            // largest int the platform takes.
            return size > INT_MAX ? INT_MAX : static_cast<int>(size);
        }

        // A wide text as UTF-8 for a log line; never reads past _size units when a size is given.
        String s_logText( const char16_t * _text, std::int32_t _size )
        {
            // Sizes below -1 give no usable length, so nothing is read.
            if( _text == nullptr || _size < -1 )
            {
                return String();
            }

            if( _size == -1 )
            {
                return Helper::logText( _text );
            }

            return Helper::logText( WString( _text, static_cast<std::size_t>(_size) ) );
        }

        String s_errorText( ServiceProviderInterface * _serviceProvider, DWORD _error )
        {
            WindowsLayerInterface * windowsLayer = Helper::getService<WindowsLayerInterface>( _serviceProvider );

            if( windowsLayer == nullptr )
            {
                return String();
            }

            WString text;
            if( windowsLayer->getErrorMessage( _error, text ) == false )
            {
                return String();
            }

            return Helper::logText( text );
        }
    }

    Win32UnicodeSystem::Win32UnicodeSystem()
    {
    }

    Win32UnicodeSystem::~Win32UnicodeSystem()
    {
    }

    bool Win32UnicodeSystem::unicodeToUtf8( const char16_t * _unicode, std::int32_t _unicodeSize, char * _utf8, std::uint32_t _utf8Capacity, std::uint32_t * _utf8Size )
    {
        int outputSize = s_outputSize( _unicodeSize, _utf8Capacity );

        int count = WideCharToMultiByte( CP_UTF8, 0, _unicode, _unicodeSize, outputSize == 0 ? nullptr : _utf8, outputSize, nullptr, nullptr );

        std::uint32_t length = 0;
        if( count != 0 )
        {
            // With a terminated input the platform counts the terminator it wrote: "hi" gives
            // count 3 and length 2.
            length = static_cast<std::uint32_t>(_unicodeSize == -1 ? count - 1 : count);
        }

        // A buffer given with capacity 0 only measured: a text longer than the capacity would
        // put the terminator past the buffer.
        if( (count == 0 && _unicodeSize != 0) || (_utf8 != nullptr && length > _utf8Capacity) )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32UnicodeSystem::unicodeToUtf8 %s WideCharToMultiByte 0"
                , s_logText( _unicode, _unicodeSize ).c_str()
                );

            return false;
        }

        if( _utf8Size != nullptr )
        {
            *_utf8Size = length;
        }

        // The terminator goes at index length, which may equal the capacity, so the buffer must
        // hold capacity + 1 units.
        if( _utf8 != nullptr )
        {
            _utf8[length] = '\0';
        }

        return true;
    }

    bool Win32UnicodeSystem::utf8ToUnicode( const char * _utf8, std::int32_t _utf8Size, char16_t * _unicode, std::uint32_t _unicodeCapacity, std::uint32_t * _unicodeSize )
    {
        int outputSize = s_outputSize( _utf8Size, _unicodeCapacity );

        // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail the call instead of being replaced.
        int count = MultiByteToWideChar( CP_UTF8, MB_ERR_INVALID_CHARS, _utf8, _utf8Size, outputSize == 0 ? nullptr : _unicode, outputSize );

        std::uint32_t length = 0;
        if( count != 0 )
        {
            length = static_cast<std::uint32_t>(_utf8Size == -1 ? count - 1 : count);
        }

        bool overflow = _unicode != nullptr && length > _unicodeCapacity;

        if( (count == 0 && _utf8Size != 0) || overflow == true )
        {
            // An overflow is no platform failure, so GetLastError would not describe it; the
            // insufficient-buffer code names it in the message instead.
            DWORD error = overflow == true ? ERROR_INSUFFICIENT_BUFFER : GetLastError();

            String message = s_errorText( m_serviceProvider, error );

            // A sized input need not be terminated: never read past its size.
            int printSize = _utf8 == nullptr ? 0 : (_utf8Size < 0 ? INT_MAX : _utf8Size);

            LOGGER_ERROR( m_serviceProvider )("Win32UnicodeSystem::utf8ToUnicode %.*s MultiByteToWideChar 0 %s"
                , printSize
                , _utf8 == nullptr ? "" : _utf8
                , message.c_str()
                );

            return false;
        }

        if( _unicodeSize != nullptr )
        {
            *_unicodeSize = length;
        }

        // As in unicodeToUtf8, the buffer must hold capacity + 1 units for this terminator.
        if( _unicode != nullptr )
        {
            _unicode[length] = u'\0';
        }

        return true;
    }
}
