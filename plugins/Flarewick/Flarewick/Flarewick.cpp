/*
 * Plug-in entry for the particle system. dllCreatePlugin creates a Flarewick, and its initialize
 * creates the particle system service, initializes it and registers it with the service provider,
 * destroying the system again if either step fails. finalize finalizes the system but leaves it
 * registered. destroy unregisters and destroys it, then deletes the plug-in object itself, so it
 * must be the last call made on it.
 */
#include "Flarewick/Flarewick/Flarewick.h"

#include "Flarewick/AstralaxParticleSystem/AstralaxParticleSystem.h"

#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    Flarewick::Flarewick()
        : m_serviceProvider( nullptr )
        , m_particleSystem( nullptr )
    {
    }

    Flarewick::~Flarewick()
    {
    }

    bool Flarewick::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        LOGGER_INFO( m_serviceProvider )("Initializing Particle Service...");

        ParticleSystemInterface * particleSystem = nullptr;

        // On success particleSystem holds a system that only serviceDestroyParticleSystem may
        // dispose of.
        if( serviceCreateParticleSystem( &particleSystem ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Flarewick::initialize Failed to initialize ParticleSystem");

            return false;
        }

        if( particleSystem->initialize() == false )
        {
            serviceDestroyParticleSystem( particleSystem );

            return false;
        }

        if( m_serviceProvider->registerService( ParticleSystemInterface::getStaticServiceName(), particleSystem ) == false )
        {
            serviceDestroyParticleSystem( particleSystem );

            return false;
        }

        // The system is stored only after every step succeeds, so finalize and destroy act only on
        // a system that is initialized and registered.
        m_particleSystem = particleSystem;

        return true;
    }

    void Flarewick::finalize()
    {
        if( m_particleSystem != nullptr )
        {
            m_particleSystem->finalize();
        }
    }

    void Flarewick::destroy()
    {
        if( m_particleSystem != nullptr )
        {
            // Nobody may find the system once its code is about to go with the library.
            Helper::unregisterOwnService( m_serviceProvider, ParticleSystemInterface::getStaticServiceName(), m_particleSystem );

            serviceDestroyParticleSystem( m_particleSystem );
            m_particleSystem = nullptr;
        }

        // The object is gone after this, and no member may be touched.
        delete this;
    }

    bool initPluginFlarewick( PluginInterface ** _plugin )
    {
        // A null out parameter is refused before any object is made, so nothing is left without an
        // owner.
        if( _plugin == nullptr )
        {
            return false;
        }

        *_plugin = new Flarewick();

        return true;
    }
}

// The library's only export.
PLUGIN_EXPORT bool dllCreatePlugin( Tavik::PluginInterface ** _plugin )
{
    return Tavik::initPluginFlarewick( _plugin );
}
