#include "Scene/NodePrototypes/NodePrototypes.h"

#include "Scene/Entity/Entity.h"
#include "Scene/Node/Node.h"
#include "Scene/Scene/Scene.h"
#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerNodePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Node" );

        // Start-up order; Arrow and the other node types take their places as their libraries come.
        registrar.add<NodePrototypeGenerator<Node, 128>>( "Node" );
        registrar.add<NodePrototypeGenerator<Entity, 128>>( "Entity" );
        registrar.add<NodePrototypeGenerator<Scene, 128>>( "Scene" );

        return registrar.isSuccessful();
    }
}
