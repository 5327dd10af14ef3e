/*
 * Supplies the parts of ParticleEmitterBase that depend on an emitter container resource: the
 * resource pointer, its container and atlas images, and creation of the emitter named by
 * m_emitterName. Compiling needs both a resource and a non-empty name, and changing either one
 * recompiles.
 */
#include "Nodes/ParticleEmitter/ParticleEmitter.h"

#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    ParticleEmitter::ParticleEmitter()
        : m_resourceEmitterContainer( nullptr )
    {
    }

    ParticleEmitter::~ParticleEmitter()
    {
    }

    void ParticleEmitter::setResourceEmitterContainer( ResourceEmitterContainer * _resource )
    {
        // replaceResource_ gives back the reference on the old resource before storing the new
        // one, then recompiles.
        this->replaceResource_( _resource );
    }

    void ParticleEmitter::setEmitter( const tessel::const_string & _emitterName )
    {
        if( m_emitterName == _emitterName )
        {
            return;
        }

        m_emitterName = _emitterName;

        // Recompiling creates the emitter again under the new name.
        this->recompile();
    }

    bool ParticleEmitter::_compile()
    {
        // An empty name fails here, before the base takes any resource reference.
        if( m_emitterName.size() == 0 )
        {
            return false;
        }

        return ParticleEmitterBase::_compile();
    }

    ResourceReference * ParticleEmitter::getResource_() const
    {
        return m_resourceEmitterContainer;
    }

    void ParticleEmitter::setResource_( ResourceReference * _resource )
    {
        // Within the shown code, the only pointer passed here is the one given to
        // setResourceEmitterContainer through replaceResource_, so the cast matches the stored
        // type.
        m_resourceEmitterContainer = static_cast<ResourceEmitterContainer *>(_resource);
    }

    const ParticleEmitterContainerInterfacePtr & ParticleEmitter::getContainer_() const
    {
        return m_resourceEmitterContainer->getContainer();
    }

    std::uint32_t ParticleEmitter::getAtlasCount_() const
    {
        // Without a resource the atlas count is zero, so every mesh run is skipped when vertices
        // are built.
        return m_resourceEmitterContainer != nullptr ? m_resourceEmitterContainer->getAtlasImageCount() : 0;
    }

    RenderTextureInterfacePtr ParticleEmitter::getAtlasTexture_( std::uint32_t _index ) const
    {
        return m_resourceEmitterContainer->getAtlasImage( _index );
    }

    ParticleEmitterInterfacePtr ParticleEmitter::createEmitter_( const ParticleEmitterContainerInterfacePtr & _container )
    {
        ParticleEmitterInterfacePtr emitter = _container->createEmitter( m_emitterName );

        if( emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter '%s' can't create emitter source '%s' - '%s'"
                , m_name.c_str()
                , m_resourceEmitterContainer->getName().c_str()
                , m_emitterName.c_str()
                );
        }

        return emitter;
    }

    const char * ParticleEmitter::getClassName_() const
    {
        return "ParticleEmitter";
    }
}
