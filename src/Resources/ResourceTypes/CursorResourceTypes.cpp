/*
 * Registers the two cursor resource classes through Helper::addResourcePrototype, each under its
 * class name.
 */
#include "Resources/ResourceTypes/CursorResourceTypes.h"

#include "Resources/ResourceTypes/ResourceTypeRegistration.h"

#include "Resources/ResourceCursorICO/ResourceCursorICO.h"
#include "Resources/ResourceCursorSystem/ResourceCursorSystem.h"

namespace Tavik
{
    bool registerCursorResourceTypes( ServiceProviderInterface * _serviceProvider )
    {
        // The && stops at the first failure, so ResourceCursorSystem is not added when
        // ResourceCursorICO fails.
        return Helper::addResourcePrototype<ResourceCursorICO>( _serviceProvider, "ResourceCursorICO" )
            && Helper::addResourcePrototype<ResourceCursorSystem>( _serviceProvider, "ResourceCursorSystem" );
    }
}
