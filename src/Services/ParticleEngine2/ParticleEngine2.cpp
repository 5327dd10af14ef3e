/*
 * Makes emitter containers for the second particle back-end. initialize must find the archive
 * service's "lz4" archivator or the service fails to start. Each container is then built in one
 * call from the opened file stream and that archivator.
 */
#include "Services/ParticleEngine2/ParticleEngine2.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/Particle/ParticleSystemInterface2.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/Stringize/StringizeHelper.h"

SERVICE_FACTORY( ParticleService2, Tavik::ParticleServiceInterface2, Tavik::ParticleEngine2 )

namespace Tavik
{
    ParticleEngine2::ParticleEngine2()
    {
    }

    ParticleEngine2::~ParticleEngine2()
    {
        // Drops the held archivator reference when the service is destroyed.
        m_archivator = nullptr;
    }

    bool ParticleEngine2::initialize()
    {
        ArchiveServiceInterface * archiveService = Helper::getService<ArchiveServiceInterface>( m_serviceProvider );

        if( archiveService == nullptr )
        {
            return false;
        }

        // The length 3 passed here is the character count of "lz4".
        m_archivator = archiveService->getArchivator( Helper::stringizeString( m_serviceProvider, "lz4", 3 ) );

        // A missing archivator fails initialize instead of making every later load fail.
        return m_archivator != nullptr;
    }

    void ParticleEngine2::finalize()
    {
    }

    ParticleEmitterContainerInterfacePtr ParticleEngine2::createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
    {
        InputStreamInterfacePtr stream = this->openFile_( _fileGroup, _path );

        if( stream == nullptr )
        {
            return nullptr;
        }

        ParticleSystemInterface2 * particleSystem = static_cast<ParticleSystemInterface2 *>(m_serviceProvider->getService( ParticleSystemInterface2::getStaticServiceName() ));

        if( particleSystem == nullptr )
        {
            return nullptr;
        }

        // Creation and loading are one step here, unlike the first engine's create-then-load.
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
}
