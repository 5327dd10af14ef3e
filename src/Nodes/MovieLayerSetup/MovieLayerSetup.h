#pragma once

#include "Foundation/Math/vec3f.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class ResourceAnimation;
    class ResourceEmitterContainer;
    class ResourceHIT;
    class ResourceParticle;
    class ResourceShape;
    class ResourceSound;

    // What a movie sets on the layer nodes it makes by type name whose classes it does not
    // build itself: each of those node types derives from its setter here, and a node made
    // under that name that does not is refused as a layer. Every setter follows the resource
    // setters' rule: the same resource again does nothing, another gives the held reference
    // back and recompiles a compiled node.

    // "HotSpotImage", for "MovieSocketImage" layers.
    class MovieLayerHitMaskSetter
    {
    public:
        virtual void setResourceHIT( ResourceHIT * _resourceHIT ) = 0;

    protected:
        ~MovieLayerHitMaskSetter() = default;
    };

    // "HotSpotShape", for "MovieSocketShape" layers.
    class MovieLayerShapeSetter
    {
    public:
        virtual void setResourceShape( ResourceShape * _resourceShape ) = 0;

    protected:
        ~MovieLayerShapeSetter() = default;
    };

    // "Animation".
    class MovieLayerAnimationSetter
    {
    public:
        virtual void setAnimationResource( ResourceAnimation * _resourceAnimation ) = 0;

    protected:
        ~MovieLayerAnimationSetter() = default;
    };

    // "SoundEmitter", for "Sound" and "SoundId" layers.
    class MovieLayerSoundSetter
    {
    public:
        virtual void setResourceSound( ResourceSound * _resourceSound ) = 0;

    protected:
        ~MovieLayerSoundSetter() = default;
    };

    // "ParticleEmitter".
    class MovieLayerEmitterSetter
    {
    public:
        virtual void setResourceEmitterContainer( ResourceEmitterContainer * _resourceEmitterContainer ) = 0;
        virtual void setEmitter( const tessel::const_string & _emitterName ) = 0;
        virtual void setEmitterTranslateWithParticle( bool _translateWithParticle ) = 0;
        virtual void setEmitterPosition( const mt::vec3f & _position ) = 0;

    protected:
        ~MovieLayerEmitterSetter() = default;
    };

    // "ParticleEmitter2".
    class MovieLayerParticleSetter
    {
    public:
        virtual void setResourceParticle( ResourceParticle * _resourceParticle ) = 0;
        virtual void setEmitterTranslateWithParticle( bool _translateWithParticle ) = 0;

    protected:
        ~MovieLayerParticleSetter() = default;
    };
}
