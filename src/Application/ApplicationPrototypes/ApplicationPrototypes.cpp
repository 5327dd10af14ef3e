/*
 * Adds every engine node type to the prototype service under the category "Node" with its class
 * name as the key. The names registered here are what prototype lookups use to build nodes of
 * these types. One PrototypeRegistrar collects all the adds and reports their combined result.
 */
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Scene/Entity/Entity.h"
#include "Scene/Node/Node.h"
#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"
#include "Scene/Scene/Scene.h"

#include "Nodes/Animation/Animation.h"
#include "Nodes/Arrow/Arrow.h"
#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/Camera3D/Camera3D.h"
#include "Nodes/CameraTarget2D/CameraTarget2D.h"
#include "Nodes/Gyroscope/Gyroscope.h"
#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"
#include "Nodes/HotSpotShape/HotSpotShape.h"
#include "Nodes/Isometric/Isometric.h"
#include "Nodes/Landscape2D/Landscape2D.h"
#include "Nodes/Layer2D/Layer2D.h"
#include "Nodes/Layer2DIsometric/Layer2DIsometric.h"
#include "Nodes/Layer2DParallax/Layer2DParallax.h"
#include "Nodes/Mesh2D/Mesh2D.h"
#include "Nodes/Model3D/Model3D.h"
#include "Nodes/Movie/Movie.h"
#include "Nodes/MovieEvent/MovieEvent.h"
#include "Nodes/MovieInternalObject/MovieInternalObject.h"
#include "Nodes/MovieSceneEffect/MovieSceneEffect.h"
#include "Nodes/MovieSlot/MovieSlot.h"
#include "Nodes/ParticleEmitter/ParticleEmitter.h"
#include "Nodes/ParticleEmitter2/ParticleEmitter2.h"
#include "Nodes/Point/Point.h"
#include "Nodes/RenderViewport/RenderViewport.h"
#include "Nodes/SoundEmitter/SoundEmitter.h"
#include "Nodes/Sprite/Sprite.h"
#include "Nodes/Video/Video.h"
#include "Nodes/Window/Window.h"

#include "Text/TextField/TextField.h"

#include "Kernel/Prototype/PrototypeRegistrar.h"

namespace Tavik
{
    bool registerApplicationNodePrototypes( ServiceProviderInterface * _serviceProvider )
    {
        // Every add below goes to this registrar and so to the "Node" category given here.
        PrototypeRegistrar registrar( _serviceProvider, "Node" );

        // The node types of the engine's libraries, in start-up order; the gameplay modules add
        // theirs when they start.
        registrar.add<NodePrototypeGenerator<Node, 128>>( "Node" );
        // The key string matches the class name for every entry; a lookup must use this string,
        // not the C++ type.
        registrar.add<NodePrototypeGenerator<Entity, 128>>( "Entity" );
        registrar.add<NodePrototypeGenerator<Arrow, 128>>( "Arrow" );
        registrar.add<NodePrototypeGenerator<Scene, 128>>( "Scene" );
        registrar.add<NodePrototypeGenerator<Animation, 128>>( "Animation" );
        registrar.add<NodePrototypeGenerator<Gyroscope, 128>>( "Gyroscope" );
        registrar.add<NodePrototypeGenerator<Isometric, 128>>( "Isometric" );
        registrar.add<NodePrototypeGenerator<ParticleEmitter, 128>>( "ParticleEmitter" );
        registrar.add<NodePrototypeGenerator<ParticleEmitter2, 128>>( "ParticleEmitter2" );
        registrar.add<NodePrototypeGenerator<HotSpot, 128>>( "HotSpot" );
        registrar.add<NodePrototypeGenerator<HotSpotImage, 128>>( "HotSpotImage" );
        registrar.add<NodePrototypeGenerator<HotSpotShape, 128>>( "HotSpotShape" );
        registrar.add<NodePrototypeGenerator<Point, 128>>( "Point" );
        registrar.add<NodePrototypeGenerator<SoundEmitter, 128>>( "SoundEmitter" );
        registrar.add<NodePrototypeGenerator<Sprite, 128>>( "Sprite" );
        registrar.add<NodePrototypeGenerator<Mesh2D, 128>>( "Mesh2D" );
        registrar.add<NodePrototypeGenerator<TextField, 128>>( "TextField" );
        registrar.add<NodePrototypeGenerator<Movie, 128>>( "Movie" );
        registrar.add<NodePrototypeGenerator<MovieSlot, 128>>( "MovieSlot" );
        registrar.add<NodePrototypeGenerator<MovieSceneEffect, 128>>( "MovieSceneEffect" );
        registrar.add<NodePrototypeGenerator<MovieInternalObject, 128>>( "MovieInternalObject" );
        registrar.add<NodePrototypeGenerator<MovieEvent, 128>>( "MovieEvent" );
        registrar.add<NodePrototypeGenerator<Model3D, 128>>( "Model3D" );
        registrar.add<NodePrototypeGenerator<Video, 128>>( "Video" );
        registrar.add<NodePrototypeGenerator<Layer2D, 128>>( "Layer2D" );
        registrar.add<NodePrototypeGenerator<Landscape2D, 128>>( "Landscape2D" );
        registrar.add<NodePrototypeGenerator<Layer2DParallax, 128>>( "Layer2DParallax" );
        registrar.add<NodePrototypeGenerator<Layer2DIsometric, 128>>( "Layer2DIsometric" );
        registrar.add<NodePrototypeGenerator<RenderViewport, 128>>( "RenderViewport" );
        registrar.add<NodePrototypeGenerator<Camera2D, 128>>( "Camera2D" );
        registrar.add<NodePrototypeGenerator<CameraTarget2D, 128>>( "CameraTarget2D" );
        registrar.add<NodePrototypeGenerator<Camera3D, 128>>( "Camera3D" );
        registrar.add<NodePrototypeGenerator<Window, 128>>( "Window" );

        // The overall success of the adds is what the caller receives; nothing here checks single
        // adds on their own.
        return registrar.isSuccessful();
    }
}
