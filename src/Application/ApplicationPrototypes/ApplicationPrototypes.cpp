#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Scene/Entity/Entity.h"
#include "Scene/Node/Node.h"
#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"
#include "Scene/Scene/Scene.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerApplicationNodePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeRegistrar registrar( _serviceProvider, "Node" );

        // The one list of node types, in start-up order. Types whose library is not built yet
        // keep their places empty: "Arrow" after "Entity"; "Animation", "Gyroscope",
        // "Isometric", "ParticleEmitter", "ParticleEmitter2", "HotSpot", "HotSpotImage",
        // "HotSpotShape", "Point", "SoundEmitter", "Sprite", "Mesh2D", "TextField", "Movie",
        // "MovieSlot", "MovieSceneEffect", "MovieInternalObject", "MovieEvent", "Model3D",
        // "Video", "Layer2D", "Landscape2D", "Layer2DParallax", "Layer2DIsometric",
        // "RenderViewport", "Camera2D", "CameraTarget2D", "Camera3D" and "Window" after "Scene".
        registrar.add<NodePrototypeGenerator<Node, 128>>( "Node" );
        registrar.add<NodePrototypeGenerator<Entity, 128>>( "Entity" );
        registrar.add<NodePrototypeGenerator<Scene, 128>>( "Scene" );

        return registrar.isSuccessful();
    }
}
