#include "Nodes/NodeTypePrototypes/NodeTypePrototypes.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/RenderViewport/RenderViewport.h"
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
        registrar.add<NodePrototypeGenerator<RenderViewport, 128>>( "RenderViewport" );
        registrar.add<NodePrototypeGenerator<Camera2D, 128>>( "Camera2D" );

        return registrar.isSuccessful();
    }
}
