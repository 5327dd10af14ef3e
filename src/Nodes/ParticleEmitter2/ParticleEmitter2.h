/*
 * Declares the particle emitter node that is fed by a ResourceParticle. It overrides the base's
 * resource hooks and, unlike ParticleEmitter, has no emitter name and no _compile of its own.
 */
#pragma once

#include "Nodes/ParticleEmitterBase/ParticleEmitterBase.h"

namespace Tavik
{
    class ResourceParticle;

    // "ParticleEmitter2": the twin of "ParticleEmitter" over the second particle back-end, whose
    // containers hold one effect; its atlases are the particle resource's images.
    class ParticleEmitter2
        : public ParticleEmitterBase
    {
    public:
        ParticleEmitter2();
        ~ParticleEmitter2() override;

    public:
        // The resource is not owned: its reference is taken at compile and given back at release
        // or when another resource is set.
        void setResourceParticle( ResourceParticle * _resource );
        ResourceParticle * getResourceParticle() const
        {
            return m_resourceParticle;
        }

    protected:
        ResourceReference * getResource_() const override;
        void setResource_( ResourceReference * _resource ) override;
        const ParticleEmitterContainerInterfacePtr & getContainer_() const override;
        std::uint32_t getAtlasCount_() const override;
        RenderTextureInterfacePtr getAtlasTexture_( std::uint32_t _index ) const override;
        ParticleEmitterInterfacePtr createEmitter_( const ParticleEmitterContainerInterfacePtr & _container ) override;
        const char * getClassName_() const override;

    protected:
        // Read through getResource_ and written only through setResource_.
        ResourceParticle * m_resourceParticle;
    };
}
