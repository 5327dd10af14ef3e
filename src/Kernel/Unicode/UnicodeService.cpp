/*
 * Kernel Unicode service that passes each conversion, with its arguments unchanged, to the
 * platform UnicodeSystem.
 */
#include "Kernel/Unicode/UnicodeService.h"

#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

SERVICE_FACTORY( UnicodeService, Tavik::UnicodeServiceInterface, Tavik::UnicodeService )

namespace Tavik
{
    UnicodeService::UnicodeService()
    {
    }

    UnicodeService::~UnicodeService()
    {
    }

    bool UnicodeService::unicodeToUtf8( const char16_t * _text, std::int32_t _length, char * _buffer, std::uint32_t _capacity, std::uint32_t * _outLength )
    {
        // The system is looked up on every call and never held, so the service keeps no state. A
        // null buffer reaches the system as is, which makes this call serve the helper's measuring
        // pass as well.
        UnicodeSystemInterface * unicodeSystem = Helper::getService<UnicodeSystemInterface>( m_serviceProvider );

        return unicodeSystem->unicodeToUtf8( _text, _length, _buffer, _capacity, _outLength );
    }

    bool UnicodeService::utf8ToUnicode( const char * _text, std::int32_t _length, char16_t * _buffer, std::uint32_t _capacity, std::uint32_t * _outLength )
    {
        UnicodeSystemInterface * unicodeSystem = Helper::getService<UnicodeSystemInterface>( m_serviceProvider );

        return unicodeSystem->utf8ToUnicode( _text, _length, _buffer, _capacity, _outLength );
    }
}
