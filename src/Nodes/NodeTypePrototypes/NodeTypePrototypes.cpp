#include "Nodes/NodeTypePrototypes/NodeTypePrototypes.h"

#include "Nodes/Animation/Animation.h"
#include "Nodes/Arrow/Arrow.h"
#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"
#include "Nodes/HotSpotShape/HotSpotShape.h"
#include "Nodes/Landscape2D/Landscape2D.h"
#include "Nodes/SoundEmitter/SoundEmitter.h"
#include "Nodes/Sprite/Sprite.h"

#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerNodeTypePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Node" );

        // Start-up order; the other node types take their places as they come.
        registrar.add<NodePrototypeGenerator<Arrow, 128>>( "Arrow" );
        registrar.add<NodePrototypeGenerator<Animation, 128>>( "Animation" );
        registrar.add<NodePrototypeGenerator<HotSpot, 128>>( "HotSpot" );
        registrar.add<NodePrototypeGenerator<HotSpotImage, 128>>( "HotSpotImage" );
        registrar.add<NodePrototypeGenerator<HotSpotShape, 128>>( "HotSpotShape" );
        registrar.add<NodePrototypeGenerator<SoundEmitter, 128>>( "SoundEmitter" );
        registrar.add<NodePrototypeGenerator<Sprite, 128>>( "Sprite" );
        registrar.add<NodePrototypeGenerator<Landscape2D, 128>>( "Landscape2D" );

        return registrar.isSuccessful();
    }
}
