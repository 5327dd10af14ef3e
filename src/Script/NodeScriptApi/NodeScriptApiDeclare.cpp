/*
 * Declares the engine's node, resource, scene and interface classes to the script binding by name,
 * each with the bases it builds on. It also sets up extra casts for a few interfaces and for
 * Shape. interface_scope takes the class first and its bases after, so every base must already be
 * declared by an earlier line. The two helpers each wrap one extract object in a type_cast_ptr and
 * register it under the class_info of T. Each helper is called right after T's own declaration,
 * and every class here is declared before any define step adds its methods.
 */
#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Script/ScriptClassExtract/ScriptClassExtract.h"
#include "Script/ScriptInterfaceExtract/ScriptInterfaceExtract.h"

#include "Text/TextField/TextField.h"

#include "Nodes/Animation/Animation.h"
#include "Nodes/Camera2D/Camera2D.h"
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
#include "Nodes/Model3D/Model3D.h"
#include "Nodes/Movie/Movie.h"
#include "Nodes/MovieInternalObject/MovieInternalObject.h"
#include "Nodes/MovieSlot/MovieSlot.h"
#include "Nodes/ParticleEmitter/ParticleEmitter.h"
#include "Nodes/Point/Point.h"
#include "Nodes/RenderViewport/RenderViewport.h"
#include "Nodes/SoundEmitter/SoundEmitter.h"
#include "Nodes/Sprite/Sprite.h"
#include "Nodes/Video/Video.h"
#include "Nodes/Window/Window.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceImage/ResourceImage.h"
#include "Resources/ResourceImageData/ResourceImageData.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"
#include "Resources/ResourceImageSolid/ResourceImageSolid.h"
#include "Resources/ResourceImageSubstract/ResourceImageSubstract.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourceModel3D/ResourceModel3D.h"
#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVideo/ResourceVideo.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

#include "Scene/Affector/Affector.h"
#include "Scene/Affectorable/Affectorable.h"
#include "Scene/Animatable/Animatable.h"
#include "Scene/Camera/Camera.h"
#include "Scene/Colorable/Colorable.h"
#include "Scene/GlobalHandleAdapter/GlobalHandleAdapter.h"
#include "Scene/Join/Join.h"
#include "Scene/Layer/Layer.h"
#include "Scene/Node/Node.h"
#include "Scene/Renderable/Renderable.h"
#include "Scene/Shape/Shape.h"
#include "Scene/Transformation3D/Transformation3D.h"

#include "Interface/Input/MousePickerTrapInterface.h"
#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Render/RenderViewportInterface.h"

#include "Foundation/Identity/Identity.h"
#include "Foundation/Resource/Resource.h"
#include "Kernel/Scriptable/Scriptable.h"
#include "Kernel/Thread/ThreadTask.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    namespace
    {
        // An engine interface that node types implement crosses as the node when it is one.
        template<class T>
        void registerInterfaceCast()
        {
            // Registered under class_info<T>, so values typed T go through this extract.
            quillet::type_cast_ptr cast( new ScriptInterfaceExtract<T>() );
            quillet::register_type_cast( quillet::class_info<T>(), cast.get() );
        }

        // A node class that is no node type of its own still crosses as the node's one object.
        template<class T>
        void registerEmbedCast()
        {
            // Same registration, made with ScriptClassExtract.
            quillet::type_cast_ptr cast( new ScriptClassExtract<T>() );
            quillet::register_type_cast( quillet::class_info<T>(), cast.get() );
        }
    }

    void declareNodeScriptClasses()
    {
        // In the order scripts rely on, every base before the classes derived from it. The
        // classes with a class wrapper keep its cast (false); the other classes get the binding's
        // own (true), or the node-aware one of the interfaces nodes implement.
        quillet::interface_scope<Join>( "Join", true );
        // Join and the next six are roots with no bases, each using the binding's own cast.
        quillet::interface_scope<Affector>( "Affector", true );
        quillet::interface_scope<Scriptable>( "Scriptable", true );
        quillet::interface_scope<Identity>( "Identity", true );
        quillet::interface_scope<Transformation3D>( "Transformation3D", true );
        quillet::interface_scope<Resource>( "Resource", true );
        quillet::interface_scope<Reference>( "Reference", true );
        // This is the first class with bases, all three declared above. Every resource class below
        // derives from it directly or through ResourceImage.
        quillet::interface_scope<ResourceReference, Resource, Identity, Reference>( "ResourceReference", false );
        // ResourceImage is declared before its three subclasses; ResourceImageData and
        // ResourceImageSolid derive from ResourceReference instead.
        quillet::interface_scope<ResourceImage, ResourceReference>( "ResourceImage", false );
        quillet::interface_scope<ResourceImageData, ResourceReference>( "ResourceImageData", false );
        quillet::interface_scope<ResourceImageDefault, ResourceImage>( "ResourceImageDefault", false );
        quillet::interface_scope<ResourceImageMultiplyRGBAndAlpha, ResourceImage>( "ResourceImageMultiplyRGBAndAlpha", false );
        quillet::interface_scope<ResourceImageSubstract, ResourceImage>( "ResourceImageSubstract", false );
        quillet::interface_scope<ResourceMovie, ResourceReference>( "ResourceMovie", false );
        quillet::interface_scope<ResourceAnimation, ResourceReference>( "ResourceAnimation", false );
        quillet::interface_scope<ResourceModel3D, ResourceReference>( "ResourceModel3D", false );
        quillet::interface_scope<ResourceVideo, ResourceReference>( "ResourceVideo", false );
        quillet::interface_scope<ResourceSound, ResourceReference>( "ResourceSound", false );
        quillet::interface_scope<ResourceImageSolid, ResourceReference>( "ResourceImageSolid", false );
        quillet::interface_scope<ResourceEmitterContainer, ResourceReference>( "ResourceEmitterContainer", false );
        quillet::interface_scope<ResourceInternalObject, ResourceReference>( "ResourceInternalObject", false );
        quillet::interface_scope<ResourceShape, ResourceReference>( "ResourceShape", false );
        quillet::interface_scope<ResourceWindow, ResourceReference>( "ResourceWindow", false );
        quillet::interface_scope<ResourceHIT, ResourceReference>( "ResourceHIT", false );
        // Renderable to Affectorable are further roots; all of them but Animatable are bases of
        // Node.
        quillet::interface_scope<Renderable>( "Renderable", true );
        quillet::interface_scope<Colorable>( "Colorable", true );
        quillet::interface_scope<Animatable>( "Animatable", true );
        quillet::interface_scope<GlobalHandleAdapter>( "GlobalHandleAdapter", true );
        quillet::interface_scope<Affectorable>( "Affectorable", true );
        // Node lists eight bases, all declared above. After it, every class but the interfaces,
        // Camera and Task reaches Node directly or through Layer, HotSpot, Shape or Sprite.
        quillet::interface_scope<Node, Scriptable, Identity, Transformation3D, Colorable, Resource, Renderable, GlobalHandleAdapter, Affectorable>( "Node", false );
        // ThreadTask is exposed as Task and MousePickerTrapInterface as MousePickerTrap; every
        // other script name is the C++ class name.
        quillet::interface_scope<ThreadTask>( "Task", true );
        quillet::interface_scope<RenderViewportInterface>( "RenderViewportInterface", false );
        // Registered right after the declaration and before RenderViewport names the interface as
        // a base.
        registerInterfaceCast<RenderViewportInterface>();
        quillet::interface_scope<RenderViewport, Node, RenderViewportInterface>( "RenderViewport", false );
        quillet::interface_scope<RenderCameraInterface>( "RenderCameraInterface", false );
        // Same for the camera interface, the base of Camera on the next line.
        registerInterfaceCast<RenderCameraInterface>();
        // Camera's single base is RenderCameraInterface; it is not a Node.
        quillet::interface_scope<Camera, RenderCameraInterface>( "Camera", false );
        // Camera gets the interface cast too; Camera2D then combines it with Node.
        registerInterfaceCast<Camera>();
        quillet::interface_scope<Camera2D, Node, Camera>( "Camera2D", false );
        quillet::interface_scope<CameraTarget2D, Node>( "CameraTarget2D", false );
        // ParticleEmitter, SoundEmitter, Model3D, Movie and Video take Animatable as a second base
        // beside Node.
        quillet::interface_scope<ParticleEmitter, Node, Animatable>( "ParticleEmitter", false );
        quillet::interface_scope<SoundEmitter, Node, Animatable>( "SoundEmitter", false );
        // TextField and Point derive from Node alone.
        quillet::interface_scope<TextField, Node>( "TextField", false );
        quillet::interface_scope<Point, Node>( "Point", false );
        quillet::interface_scope<Layer, Node>( "Layer", false );
        // The three 2D layer kinds all derive from Layer, not from each other.
        quillet::interface_scope<Layer2D, Layer>( "Layer2D", false );
        quillet::interface_scope<Layer2DParallax, Layer>( "Layer2DParallax", false );
        quillet::interface_scope<Layer2DIsometric, Layer>( "Layer2DIsometric", false );
        quillet::interface_scope<MousePickerTrapInterface>( "MousePickerTrap", false );
        registerInterfaceCast<MousePickerTrapInterface>();
        // HotSpot is declared before HotSpotImage and HotSpotShape, which derive from it.
        quillet::interface_scope<HotSpot, Node>( "HotSpot", false );
        quillet::interface_scope<HotSpotImage, HotSpot>( "HotSpotImage", false );
        quillet::interface_scope<HotSpotShape, HotSpot>( "HotSpotShape", false );
        quillet::interface_scope<Shape, Node>( "Shape", false );
        // Shape is the only class given ScriptClassExtract; Sprite derives from it, and Animation
        // does so through Sprite.
        registerEmbedCast<Shape>();
        // Landscape2D, Gyroscope and Isometric derive from Node only.
        quillet::interface_scope<Landscape2D, Node>( "Landscape2D", false );
        quillet::interface_scope<Sprite, Shape>( "Sprite", false );
        quillet::interface_scope<Gyroscope, Node>( "Gyroscope", false );
        quillet::interface_scope<Isometric, Node>( "Isometric", false );
        // Animation reaches Node through Sprite and Shape and also lists Animatable.
        quillet::interface_scope<Animation, Sprite, Animatable>( "Animation", false );
        quillet::interface_scope<Model3D, Node, Animatable>( "Model3D", false );
        quillet::interface_scope<Movie, Node, Animatable>( "Movie", false );
        // MovieSlot and MovieInternalObject are plain Node subclasses, unrelated to Movie in this
        // list.
        quillet::interface_scope<MovieSlot, Node>( "MovieSlot", false );
        quillet::interface_scope<MovieInternalObject, Node>( "MovieInternalObject", false );
        quillet::interface_scope<Video, Node, Animatable>( "Video", false );
        // Declared last; no class in this list derives from Window.
        quillet::interface_scope<Window, Node>( "Window", false );
    }
}
