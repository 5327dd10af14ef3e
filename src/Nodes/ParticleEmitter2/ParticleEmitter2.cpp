/*
 * Supplies ParticleEmitterBase's resource-specific parts from a ResourceParticle. The container
 * comes from the resource, atlas textures come from its images, and the emitter is the container's
 * single emitter, so no emitter name is needed.
 */
#include "Nodes/ParticleEmitter2/ParticleEmitter2.h"

#include "Resources/ResourceParticle/ResourceParticle.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    ParticleEmitter2::ParticleEmitter2()
        : m_resourceParticle( nullptr )
    {
    }

    ParticleEmitter2::~ParticleEmitter2()
    {
    }

    void ParticleEmitter2::setResourceParticle( ResourceParticle * _resource )
    {
        // Setting the same resource again does nothing; otherwise the old reference is given back
        // and the node is recompiled.
        this->replaceResource_( _resource );
    }

    ResourceReference * ParticleEmitter2::getResource_() const
    {
        return m_resourceParticle;
    }

    void ParticleEmitter2::setResource_( ResourceReference * _resource )
    {
        m_resourceParticle = static_cast<ResourceParticle *>(_resource);
    }

    const ParticleEmitterContainerInterfacePtr & ParticleEmitter2::getContainer_() const
    {
        return m_resourceParticle->getContainer();
    }

    std::uint32_t ParticleEmitter2::getAtlasCount_() const
    {
        return m_resourceParticle != nullptr ? m_resourceParticle->getAtlasImageCount() : 0;
    }

    RenderTextureInterfacePtr ParticleEmitter2::getAtlasTexture_( std::uint32_t _index ) const
    {
        // A missing image at an index yields a null texture, and the base then skips that atlas
        // both when making materials and when building vertices.
        ResourceImage * image = m_resourceParticle->getAtlasImage( _index );

        return image != nullptr ? image->getTexture() : nullptr;
    }

    ParticleEmitterInterfacePtr ParticleEmitter2::createEmitter_( const ParticleEmitterContainerInterfacePtr & _container )
    {
        // The emitter is created from the container alone; a failure is logged here, and the base
        // then drops the resource reference.
        ParticleEmitterInterfacePtr emitter = _container->createSingleEmitter();

        if( emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter2::_compile '%s' can't create emitter source '%s'"
                , m_name.c_str()
                , m_resourceParticle->getName().c_str()
                );
        }

        return emitter;
    }

    const char * ParticleEmitter2::getClassName_() const
    {
        return "ParticleEmitter2";
    }
}
