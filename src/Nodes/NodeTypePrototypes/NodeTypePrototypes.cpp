#include "Nodes/NodeTypePrototypes/NodeTypePrototypes.h"

#include "Nodes/Sprite/Sprite.h"

#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerNodeTypePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Node" );

        // Start-up order; the other node types take their places as they come.
        registrar.add<NodePrototypeGenerator<Sprite, 128>>( "Sprite" );

        return registrar.isSuccessful();
    }
}
