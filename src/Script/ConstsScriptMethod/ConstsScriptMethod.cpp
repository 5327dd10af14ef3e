/*
 * Holds the service provider handed to the object behind the script object "Consts".
 */
#include "Script/ConstsScriptMethod/ConstsScriptMethod.h"

namespace Tavik
{
    ConstsScriptMethod::ConstsScriptMethod( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
    {
    }

    ConstsScriptMethod::~ConstsScriptMethod()
    {
    }
}
