/*
 * Registers a script class wrapper for each engine node, layer, text and resource class, pairing
 * the C++ type with its script class name. Through ScriptClassWrapper<T>, wrap static_casts the
 * incoming Scriptable to T and builds an object of T's script class over it. Each name must
 * therefore go with the type it names; a mismatched pair would wrap the pointer as a class it is
 * not. A wrap that fails reports the quillet error and yields null.
 */
#include "Script/ScriptClassWrappers/ScriptClassWrappers.h"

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

#include "Scene/Layer/Layer.h"
#include "Scene/Node/Node.h"

namespace Tavik
{
    // Each concrete class needs its own entry even when its base is listed, because wrap builds an
    // object of T's script class. A HotSpotImage wrapped through the HotSpot entry would become a
    // plain HotSpot object to scripts.
    void registerScriptClassWrappers( ServiceProviderInterface * _serviceProvider )
    {
        // In the order of the node and resource classes.
        registerScriptClassWrapper<Node>( _serviceProvider, "Node" );
        // Every type in this list derives from Scriptable, since the static_cast from Scriptable
        // in wrap would not compile otherwise.
        registerScriptClassWrapper<Layer>( _serviceProvider, "Layer" );
        // Layer2DParallax and Layer2DIsometric get their own entries beside Layer2D, for the same
        // reason as the hot spots: one wrapper per concrete class.
        registerScriptClassWrapper<Layer2D>( _serviceProvider, "Layer2D" );
        registerScriptClassWrapper<Layer2DParallax>( _serviceProvider, "Layer2DParallax" );
        registerScriptClassWrapper<Layer2DIsometric>( _serviceProvider, "Layer2DIsometric" );
        registerScriptClassWrapper<Sprite>( _serviceProvider, "Sprite" );
        registerScriptClassWrapper<Animation>( _serviceProvider, "Animation" );
        registerScriptClassWrapper<Gyroscope>( _serviceProvider, "Gyroscope" );
        registerScriptClassWrapper<HotSpot>( _serviceProvider, "HotSpot" );
        registerScriptClassWrapper<HotSpotImage>( _serviceProvider, "HotSpotImage" );
        registerScriptClassWrapper<HotSpotShape>( _serviceProvider, "HotSpotShape" );
        registerScriptClassWrapper<Landscape2D>( _serviceProvider, "Landscape2D" );
        registerScriptClassWrapper<ParticleEmitter>( _serviceProvider, "ParticleEmitter" );
        registerScriptClassWrapper<SoundEmitter>( _serviceProvider, "SoundEmitter" );
        registerScriptClassWrapper<Isometric>( _serviceProvider, "Isometric" );
        // TextField comes from the text module, not the node folder, yet it is registered like the
        // nodes.
        registerScriptClassWrapper<TextField>( _serviceProvider, "TextField" );
        registerScriptClassWrapper<Movie>( _serviceProvider, "Movie" );
        registerScriptClassWrapper<MovieSlot>( _serviceProvider, "MovieSlot" );
        registerScriptClassWrapper<MovieInternalObject>( _serviceProvider, "MovieInternalObject" );
        registerScriptClassWrapper<Model3D>( _serviceProvider, "Model3D" );
        registerScriptClassWrapper<Point>( _serviceProvider, "Point" );
        registerScriptClassWrapper<Video>( _serviceProvider, "Video" );
        registerScriptClassWrapper<Window>( _serviceProvider, "Window" );
        registerScriptClassWrapper<RenderViewport>( _serviceProvider, "RenderViewport" );
        registerScriptClassWrapper<Camera2D>( _serviceProvider, "Camera2D" );
        registerScriptClassWrapper<CameraTarget2D>( _serviceProvider, "CameraTarget2D" );
        // ResourceImageData, ResourceImageDefault, ResourceImageSolid and the other image kinds
        // each have their own line beside ResourceImage, so each wraps as its own script class.
        registerScriptClassWrapper<ResourceReference>( _serviceProvider, "ResourceReference" );
        registerScriptClassWrapper<ResourceImage>( _serviceProvider, "ResourceImage" );
        registerScriptClassWrapper<ResourceImageData>( _serviceProvider, "ResourceImageData" );
        registerScriptClassWrapper<ResourceImageDefault>( _serviceProvider, "ResourceImageDefault" );
        registerScriptClassWrapper<ResourceAnimation>( _serviceProvider, "ResourceAnimation" );
        registerScriptClassWrapper<ResourceMovie>( _serviceProvider, "ResourceMovie" );
        registerScriptClassWrapper<ResourceModel3D>( _serviceProvider, "ResourceModel3D" );
        registerScriptClassWrapper<ResourceVideo>( _serviceProvider, "ResourceVideo" );
        registerScriptClassWrapper<ResourceSound>( _serviceProvider, "ResourceSound" );
        registerScriptClassWrapper<ResourceImageSolid>( _serviceProvider, "ResourceImageSolid" );
        registerScriptClassWrapper<ResourceEmitterContainer>( _serviceProvider, "ResourceEmitterContainer" );
        registerScriptClassWrapper<ResourceShape>( _serviceProvider, "ResourceShape" );
        registerScriptClassWrapper<ResourceWindow>( _serviceProvider, "ResourceWindow" );
        // The strings copy the class names exactly as the code spells them, ResourceImageSubstract
        // included.
        registerScriptClassWrapper<ResourceImageMultiplyRGBAndAlpha>( _serviceProvider, "ResourceImageMultiplyRGBAndAlpha" );
        registerScriptClassWrapper<ResourceImageSubstract>( _serviceProvider, "ResourceImageSubstract" );
        registerScriptClassWrapper<ResourceInternalObject>( _serviceProvider, "ResourceInternalObject" );
        // A class added to the engine gets a wrapper from this function only once a line for it is
        // added here.
        registerScriptClassWrapper<ResourceHIT>( _serviceProvider, "ResourceHIT" );
    }
}
