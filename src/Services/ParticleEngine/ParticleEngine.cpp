/*
 * Turns an effect file into a particle emitter container. The base class opens the file, then the
 * "ParticleSystem" service makes an empty container and fills it from the stream. Each step that
 * fails returns null.
 */
#include "Services/ParticleEngine/ParticleEngine.h"

#include "Interface/Particle/ParticleSystemInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

SERVICE_FACTORY( ParticleService, Tavik::ParticleServiceInterface, Tavik::ParticleEngine )

namespace Tavik
{
    ParticleEngine::ParticleEngine()
    {
    }

    ParticleEngine::~ParticleEngine()
    {
    }

    ParticleEmitterContainerInterfacePtr ParticleEngine::createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
    {
        InputStreamInterfacePtr stream = this->openFile_( _fileGroup, _path );

        // openFile_ has already logged the failure, so no second message is written.
        if( stream == nullptr )
        {
            return nullptr;
        }

        // Asked for anew each time, not kept: the plug-in registers it late, and takes it away
        // again before its library goes.
        ParticleSystemInterface * particleSystem = static_cast<ParticleSystemInterface *>(m_serviceProvider->getService( ParticleSystemInterface::getStaticServiceName() ));

        // Returns null without a message while no particle system service is registered.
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

        // The container exists but is empty until this load fills it from the opened stream.
        if( particleSystem->loadParticleEmitterContainerFromMemory( container, stream ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEngine::createEmitterContainerFromFile can't load emitter container '%s'"
                , _path.c_str()
                );

            return nullptr;
        }

        // Returned only after both creation and loading succeeded; a container that failed to load
        // is not handed out.
        return container;
    }
}
