#include "Services/ParticleEngine/ParticleEngine.h"

#include "Interface/FileServiceInterface.h"
#include "Interface/ParticleSystemInterface.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"

SERVICE_FACTORY( ParticleService, Tavik::ParticleServiceInterface, Tavik::ParticleEngine )

namespace Tavik
{
    ParticleEngine::ParticleEngine()
        : m_maxParticles( 2000 )
        , m_availableParticles( 0 )
    {
    }

    ParticleEngine::~ParticleEngine()
    {
    }

    std::uint32_t ParticleEngine::renderParticlesCount( std::uint32_t _count )
    {
        // Past the budget nothing is left; the count never wraps round to a large budget.
        return _count < m_availableParticles ? m_availableParticles - _count : 0;
    }

    ParticleEmitterContainerInterfacePtr ParticleEngine::createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr stream = fileService != nullptr ? fileService->openInputFile( _fileGroup, _path, false ) : nullptr;

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEngine %s can't open file %s"
                , _fileGroup.c_str()
                , _path.c_str()
                );

            return nullptr;
        }

        // Asked for anew each time, not kept: the plug-in registers it late, and takes it away
        // again before its library goes.
        ParticleSystemInterface * particleSystem = static_cast<ParticleSystemInterface *>(m_serviceProvider->getService( ParticleSystemInterface::getStaticServiceName() ));

        if( particleSystem == nullptr )
        {
            return nullptr;
        }

        ParticleEmitterContainerInterfacePtr container = particleSystem->createParticleEmitterContainer();

        if( container == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEngine::createEmitterContainerFromFile can't create emitter container '%s'"
                , _path.c_str()
                );

            return nullptr;
        }

        if( particleSystem->loadParticleEmitterContainerFromMemory( container, stream ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEngine::createEmitterContainerFromFile can't load emitter container '%s'"
                , _path.c_str()
                );

            return nullptr;
        }

        return container;
    }

    std::uint32_t ParticleEngine::getMaxParticlesCount() const
    {
        return m_maxParticles;
    }

    void ParticleEngine::update()
    {
        m_availableParticles = m_maxParticles;
    }

    void ParticleEngine::setMaxParticlesCount( std::uint32_t _count )
    {
        m_maxParticles = _count;
    }
}
