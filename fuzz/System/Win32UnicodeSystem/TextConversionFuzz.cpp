// Text conversions between UTF-8 and UTF-16, through the platform system and the engine's
// service, with every length and capacity the callers may pass. The first byte picks the
// direction, whether the input is sized or terminated, and the room given; the rest is the text.

#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/FuzzServices.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    using namespace Tavik;

    // Ends the run through abort, which the fuzzer reports as a crash, whenever a converter breaks
    // one of its promises.
    void s_expect( bool _condition )
    {
        if( _condition == false )
        {
            std::abort();
        }
    }

    // Asks for the size first with no buffer, then converts into a buffer of the chosen capacity.
    // A refusal on the sizing call means the input itself was rejected, and nothing further is
    // checked.
    template<class Convert>
    void s_toUnicode( Convert _convert, const std::vector<char> & _text, bool _sized, std::uint32_t _room )
    {
        // A sized run passes the length without the terminator the caller pushed on; otherwise -1
        // lets the converter stop at that terminator.
        std::int32_t length = _sized == true ? static_cast<std::int32_t>(_text.size() - 1) : -1;

        std::uint32_t needed = 0;
        if( _convert( _text.data(), length, nullptr, 0, &needed ) == false )
        {
            return;
        }

        // Exactly the room asked for, or less, in a buffer of its own so that a write past it shows.
        std::uint32_t capacity = _room == 0 ? needed : needed - (needed < _room ? needed : _room);
        // One slot past the capacity leaves room for the terminator that the success check reads
        // at out[written].
        std::vector<char16_t> out( capacity + 1 );
        // Starts at the largest value, so a converter that reports success without setting the
        // count fails the check.
        std::uint32_t written = ~0u;
        // With needed 10, room 0 gives capacity 10 and the call must succeed, room 3 gives
        // capacity 7 and it must fail, and any room of 10 or more gives capacity 0.
        if( _convert( _text.data(), length, out.data(), capacity, &written ) == true )
        {
            s_expect( written == needed && written <= capacity && out[written] == 0 );
        }
        else
        {
            // A refusal is allowed only when the buffer really is short of what the sizing call
            // reported.
            s_expect( capacity < needed );
        }
    }

    // Makes the same two calls in the other direction, from UTF-16 code units to UTF-8 bytes.
    template<class Convert>
    void s_toUtf8( Convert _convert, const std::vector<char16_t> & _text, bool _sized, std::uint32_t _room )
    {
        std::int32_t length = _sized == true ? static_cast<std::int32_t>(_text.size() - 1) : -1;

        std::uint32_t needed = 0;
        if( _convert( _text.data(), length, nullptr, 0, &needed ) == false )
        {
            return;
        }

        std::uint32_t capacity = _room == 0 ? needed : needed - (needed < _room ? needed : _room);
        std::vector<char> out( capacity + 1 );
        std::uint32_t written = ~0u;
        if( _convert( _text.data(), length, out.data(), capacity, &written ) == true )
        {
            s_expect( written == needed && written <= capacity && out[written] == 0 );
        }
        else
        {
            s_expect( capacity < needed );
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    if( _size == 0 )
    {
        return 0;
    }

    ServiceProviderInterface * provider = fuzzProvider();
    UnicodeSystemInterface * system = Helper::getService<UnicodeSystemInterface>( provider );
    UnicodeServiceInterface * service = Helper::getService<UnicodeServiceInterface>( provider );

    // Bit 0 picks sized input, bit 1 the service over the platform system, and bit 2 UTF-8 to
    // UTF-16. The top three bits give a shortfall of 0 to 7 units.
    std::uint8_t control = _data[0];
    bool sized = (control & 1) != 0;
    bool service_ = (control & 2) != 0;
    bool toUnicode = (control & 4) != 0;
    std::uint32_t room = control >> 5;

    if( toUnicode == true )
    {
        // The terminator goes after a copy of the bytes, so a sized length never includes it.
        std::vector<char> text( _data + 1, _data + _size );
        text.push_back( '\0' );

        if( service_ == true )
        {
            // Each lambda forwards its arguments unchanged, so one template checks both the
            // service and the system.
            s_toUnicode( [service]( auto... _args ) { return service->utf8ToUnicode( _args... ); }, text, sized, room );
        }
        else
        {
            s_toUnicode( [system]( auto... _args ) { return system->utf8ToUnicode( _args... ); }, text, sized, room );
        }
    }
    else
    {
        // The bytes after the control byte become (_size - 1) / 2 code units, with an odd last
        // byte left out, plus a zero. With _size 6 that is 2 units and the terminator; with _size
        // 1 it is only the terminator.
        std::vector<char16_t> text( (_size - 1) / 2 + 1 );
        std::memcpy( text.data(), _data + 1, ((_size - 1) / 2) * 2 );
        text.back() = 0;

        if( service_ == true )
        {
            s_toUtf8( [service]( auto... _args ) { return service->unicodeToUtf8( _args... ); }, text, sized, room );
        }
        else
        {
            s_toUtf8( [system]( auto... _args ) { return system->unicodeToUtf8( _args... ); }, text, sized, room );
        }
    }

    return 0;
}
