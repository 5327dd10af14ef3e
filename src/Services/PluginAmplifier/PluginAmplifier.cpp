/*
 * Plug-in that creates the "Amplifier" player and registers it as a service. _initialize keeps the
 * player only when creation, initialization and registration all succeed. _finalize only finalizes
 * it; the destructor unregisters and destroys it.
 */
#include "Services/PluginAmplifier/PluginAmplifier.h"

#include "Interface/Sound/AmplifierInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

PLUGIN_FACTORY( Amplifier, Tavik::PluginAmplifier )

namespace Tavik
{
    PluginAmplifier::PluginAmplifier()
        : m_amplifier( nullptr )
    {
    }

    PluginAmplifier::~PluginAmplifier()
    {
        // Nothing was created or registered, so there is nothing to undo.
        if( m_amplifier == nullptr )
        {
            return;
        }

        // Nobody may find the player once it is gone.
        Helper::unregisterOwnService( m_serviceProvider, AmplifierInterface::getStaticServiceName(), m_amplifier );

        serviceDestroyAmplifier( m_amplifier );
        m_amplifier = nullptr;
    }

    bool PluginAmplifier::_initialize()
    {
        AmplifierInterface * amplifier = nullptr;

        if( serviceCreateAmplifier( &amplifier ) == false )
        {
            return false;
        }

        // If either step fails, the player is destroyed here and m_amplifier stays null, so the
        // destructor does nothing.
        if( amplifier->initialize() == false || m_serviceProvider->registerService( AmplifierInterface::getStaticServiceName(), amplifier ) == false )
        {
            serviceDestroyAmplifier( amplifier );

            return false;
        }

        // Set only after registration, so the destructor unregisters only a player that was
        // registered.
        m_amplifier = amplifier;

        return true;
    }

    void PluginAmplifier::_finalize()
    {
        // Leaves the player registered and alive; the destructor removes it.
        if( m_amplifier != nullptr )
        {
            m_amplifier->finalize();
        }
    }
}
