/*
 * Gets the stringize service from the provider and returns its copied const string of the text,
 * ignoring the service's result.
 */
#include "Kernel/Stringize/StringizeHelper.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Interface/Kernel/StringizeServiceInterface.h"

namespace Tavik
{
    namespace Helper
    {
        tessel::const_string stringizeString( ServiceProviderInterface * _serviceProvider, const char * _text, std::size_t _length )
        {
            tessel::const_string cstr;

            StringizeServiceInterface * stringizeService = Helper::getService<StringizeServiceInterface>( _serviceProvider );

            // Never external, so the text may end after the call.
            stringizeService->stringize( _text, _length, false, cstr );

            return cstr;
        }
    }
}
