#include "Scene/NodePrototypes/NodePrototypes.h"

#include "Scene/Node/Node.h"
#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerNodePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Node", 4 );

        // Entity, Arrow, Scene and the other node types follow Node as their libraries come.
        registrar.add<NodePrototypeGenerator<Node, 128>>( "Node" );

        return registrar.isSuccessful();
    }
}
