/*
 * Registers script methods for the particle and sound emitters, the three hotspot kinds, landscape
 * and frame animation. Entries bind members directly, except where a free helper or a
 * NodeScriptMethod member is needed. Landscape2D_setBackParts rejects None images before the
 * landscape is touched, and SoundEmitter_isLooping exposes getLoop under another name. The HotSpot
 * polygon-centre and world-polygon queries go through _method.
 */
#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Nodes/Animation/Animation.h"
#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"
#include "Nodes/HotSpotShape/HotSpotShape.h"
#include "Nodes/Landscape2D/Landscape2D.h"
#include "Nodes/ParticleEmitter/ParticleEmitter.h"
#include "Nodes/SoundEmitter/SoundEmitter.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceImage/ResourceImage.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceSound/ResourceSound.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    namespace
    {
        // Validates the whole list before calling setBackParts, so a bad entry leaves the
        // landscape unchanged. With [img, None, img] the loop throws at the second entry and
        // setBackParts is never reached. An empty list passes the loop, and the counts and sizes
        // are not checked here.
        void Landscape2D_setBackParts( Landscape2D * _landscape, const Landscape2D::TVectorImages & _images, std::uint32_t _countX, std::uint32_t _countY, float _width, float _height )
        {
            // Every part needs its image: a None in the list would be drawn from nothing.
            for( const ResourceImage * image : _images )
            {
                if( image == nullptr )
                {
                    // The message names the landscape, not the index of the bad image.
                    quillet::throw_exception( "Landscape2D::setBackParts '%s' invalid image None", _landscape->getName().c_str() );
                }
            }

            _landscape->setBackParts( _images, _countX, _countY, _width, _height );
        }

        // Exposes SoundEmitter::getLoop to scripts as isLooping. ParticleEmitter below binds its
        // own getLoop under the name getLoop instead.
        bool SoundEmitter_isLooping( SoundEmitter * _emitter )
        {
            return _emitter->getLoop();
        }
    }

    // _method is used only for the three HotSpot polygon queries; every other entry binds a member
    // or a free helper.
    void defineReactingNodeScriptMethods( NodeScriptMethod * _method )
    {
        // All ParticleEmitter entries bind members of the same name directly. setEmitterImage and
        // changeEmitterPolygon each have a remove partner.
        quillet::class_definition<ParticleEmitter>()
            .define_method( "setResourceEmitterContainer", &ParticleEmitter::setResourceEmitterContainer )
            .define_method( "getResourceEmitterContainer", &ParticleEmitter::getResourceEmitterContainer )
            .define_method( "playFromPosition", &ParticleEmitter::playFromPosition )
            .define_method( "pause", &ParticleEmitter::pause )
            .define_method( "restart", &ParticleEmitter::restart )
            .define_method( "setLoop", &ParticleEmitter::setLoop )
            .define_method( "getLoop", &ParticleEmitter::getLoop )
            .define_method( "setLeftBorder", &ParticleEmitter::setLeftBorder )
            .define_method( "setEmitter", &ParticleEmitter::setEmitter )
            .define_method( "setEmitterTranslateWithParticle", &ParticleEmitter::setEmitterTranslateWithParticle )
            .define_method( "setEmitterRelative", &ParticleEmitter::setEmitterRelative )
            .define_method( "setEmitterPosition", &ParticleEmitter::setEmitterPosition )
            .define_method( "setEmitterImage", &ParticleEmitter::setEmitterImage )
            .define_method( "removeEmitterImage", &ParticleEmitter::removeEmitterImage )
            .define_method( "changeEmitterPolygon", &ParticleEmitter::changeEmitterPolygon )
            .define_method( "removeEmitterPolygon", &ParticleEmitter::removeEmitterPolygon )
            .define_method( "setStartPosition", &ParticleEmitter::setStartPosition )
            .define_method( "getEmitterName", &ParticleEmitter::getEmitterName )
            .define_method( "getLeftBorder", &ParticleEmitter::getLeftBorder )
            .define_method( "getRightBorder", &ParticleEmitter::getRightBorder )
            .define_method( "getDuration", &ParticleEmitter::getDuration )
            .define_method( "getEmitterBoundingBox", &ParticleEmitter::getEmitterBoundingBox )
            .define_method( "getEmitterPosition", &ParticleEmitter::getEmitterPosition )
            .define_method( "setRandomMode", &ParticleEmitter::setRandomMode )
            .define_method( "getRandomMode", &ParticleEmitter::getRandomMode );

        // Volume has a getter and a setter; loop is set with setLoop and read back as isLooping
        // through the helper.
        quillet::class_definition<SoundEmitter>()
            .define_method( "setResourceSound", &SoundEmitter::setResourceSound )
            .define_method( "getResourceSound", &SoundEmitter::getResourceSound )
            .define_method( "setVolume", &SoundEmitter::setVolume )
            .define_method( "getVolume", &SoundEmitter::getVolume )
            .define_method( "setLoop", &SoundEmitter::setLoop )
            .define_method_proxy_function( "isLooping", &SoundEmitter_isLooping );

        // getPolygon and getPolygonWM are HotSpot members. getWorldPolygon and both polygon
        // centres are NodeScriptMethod members called on _method.
        quillet::class_definition<HotSpot>()
            .define_method( "testPoint", &HotSpot::testPoint )
            .define_method( "clearPoints", &HotSpot::clearPoints )
            .define_method( "getPolygon", &HotSpot::getPolygon )
            .define_method( "setPolygon", &HotSpot::setPolygon )
            .define_method( "getPolygonWM", &HotSpot::getPolygonWM )
            .define_method( "setOutward", &HotSpot::setOutward )
            .define_method( "getOutward", &HotSpot::getOutward )
            .define_method( "setDefaultHandle", &HotSpot::setDefaultHandle )
            .define_method( "getDefaultHandle", &HotSpot::getDefaultHandle )
            .define_method( "isMousePickerOver", &HotSpot::isMousePickerOver )
            .define_method_proxy_member( "getLocalPolygonCenter", _method, &NodeScriptMethod::s_getLocalPolygonCenter )
            .define_method_proxy_member( "getWorldPolygonCenter", _method, &NodeScriptMethod::s_getWorldPolygonCenter )
            .define_method_proxy_member( "getWorldPolygon", _method, &NodeScriptMethod::s_getWorldPolygon );

        quillet::class_definition<HotSpotImage>()
            .define_method( "setResourceHIT", &HotSpotImage::setResourceHIT )
            .define_method( "getResourceHIT", &HotSpotImage::getResourceHIT )
            .define_method( "setAlphaTest", &HotSpotImage::setAlphaTest )
            .define_method( "getAlphaTest", &HotSpotImage::getAlphaTest )
            .define_method( "getWidth", &HotSpotImage::getWidth )
            .define_method( "getHeight", &HotSpotImage::getHeight );

        quillet::class_definition<HotSpotShape>()
            .define_method( "setResourceShape", &HotSpotShape::setResourceShape )
            .define_method( "getResourceShape", &HotSpotShape::getResourceShape );

        // The only Landscape2D entry is the checked setBackParts helper.
        quillet::class_definition<Landscape2D>()
            .define_method_proxy_function( "setBackParts", &Landscape2D_setBackParts );

        quillet::class_definition<Animation>()
            .define_method( "setAnimationResource", &Animation::setAnimationResource )
            .define_method( "getAnimationResource", &Animation::getAnimationResource )
            .define_method( "getFrameCount", &Animation::getFrameCount )
            .define_method( "getFrameDelay", &Animation::getFrameDelay )
            .define_method( "setCurrentFrame", &Animation::setCurrentFrame )
            .define_method( "getCurrentFrame", &Animation::getCurrentFrame );
    }
}
