#include "Services/ParticleEngine2/ParticleEngine2.h"

#include "Interface/ArchiveServiceInterface.h"
#include "Interface/FileServiceInterface.h"
#include "Interface/ParticleSystemInterface2.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"
#include "Foundation/Stringize/StringizeHelper.h"

SERVICE_FACTORY( ParticleService2, Tavik::ParticleServiceInterface2, Tavik::ParticleEngine2 )

namespace Tavik
{
    ParticleEngine2::ParticleEngine2()
        : m_maxParticles( 2000 )
        , m_availableParticles( 0 )
    {
    }

    ParticleEngine2::~ParticleEngine2()
    {
        m_archivator = nullptr;
    }

    bool ParticleEngine2::initialize()
    {
        ArchiveServiceInterface * archiveService = Helper::getService<ArchiveServiceInterface>( m_serviceProvider );

        if( archiveService == nullptr )
        {
            return false;
        }

        m_archivator = archiveService->getArchivator( Helper::stringizeString( m_serviceProvider, "lz4", 3 ) );

        return m_archivator != nullptr;
    }

    void ParticleEngine2::finalize()
    {
    }

    std::uint32_t ParticleEngine2::renderParticlesCount( std::uint32_t _count )
    {
        return _count < m_availableParticles ? m_availableParticles - _count : 0;
    }

    ParticleEmitterContainerInterfacePtr ParticleEngine2::createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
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

        ParticleSystemInterface2 * particleSystem = static_cast<ParticleSystemInterface2 *>(m_serviceProvider->getService( ParticleSystemInterface2::getStaticServiceName() ));

        if( particleSystem == nullptr )
        {
            return nullptr;
        }

        ParticleEmitterContainerInterfacePtr container = particleSystem->createParticleEmitterContainer( stream, m_archivator );

        if( container == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEngine can't create emitter container '%s'"
                , _path.c_str()
                );

            return nullptr;
        }

        return container;
    }

    std::uint32_t ParticleEngine2::getMaxParticlesCount() const
    {
        return m_maxParticles;
    }

    void ParticleEngine2::update()
    {
        m_availableParticles = m_maxParticles;
    }

    void ParticleEngine2::setMaxParticlesCount( std::uint32_t _count )
    {
        m_maxParticles = _count;
    }
}
