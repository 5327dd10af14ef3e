#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerResourcePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Resource", 8 );

        // The image, sound, movie and other resource types take their places in this list, in
        // start-up order, as their libraries come.
        registrar.add<ResourcePrototypeGenerator<ResourceFile, 128>>( "ResourceFile" );
        registrar.add<ResourcePrototypeGenerator<ResourceInternalObject, 128>>( "ResourceInternalObject" );

        return registrar.isSuccessful();
    }
}
