#pragma once

#include "Nodes/ParticleEmitterBase/ParticleEmitterBase.h"

namespace Tavik
{
    class ResourceEmitterContainer;

    // "ParticleEmitter": plays the emitter of a given name from a container resource of the
    // particle plug-in.
    class ParticleEmitter
        : public ParticleEmitterBase
    {
    public:
        ParticleEmitter();
        ~ParticleEmitter() override;

    public:
        // A new resource or emitter name compiles a compiled node again at once.
        void setResourceEmitterContainer( ResourceEmitterContainer * _resource );
        ResourceEmitterContainer * getResourceEmitterContainer() const
        {
            return m_resourceEmitterContainer;
        }

        void setEmitter( const tessel::const_string & _emitterName );
        const tessel::const_string & getEmitterName() const
        {
            return m_emitterName;
        }

    protected:
        bool _compile() override;

        ResourceReference * getResource_() const override;
        void setResource_( ResourceReference * _resource ) override;
        const ParticleEmitterContainerInterfacePtr & getContainer_() const override;
        std::uint32_t getAtlasCount_() const override;
        RenderTextureInterfacePtr getAtlasTexture_( std::uint32_t _index ) const override;
        ParticleEmitterInterfacePtr createEmitter_( const ParticleEmitterContainerInterfacePtr & _container ) override;
        const char * getClassName_() const override;

    protected:
        ResourceEmitterContainer * m_resourceEmitterContainer;
        tessel::const_string m_emitterName;
    };
}
