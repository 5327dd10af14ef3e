/*
 * Loads plug-ins from dynamic libraries by name. loadPlugin asks the Windows layer for the
 * library, looks up the exported creator under m_symbolName, creates and initialises the plug-in,
 * and keeps the library and plug-in together under the name. unloadPlugin and the destructor
 * release both in the same order: finalize, destroy the plug-in, then destroy the library. Loading
 * a name already held returns the plug-in loaded before, without loading again.
 */
#include "Kernel/Plugin/PluginService.h"

#include "Interface/Platform/DynamicLibraryInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Platform/WindowsLayerInterface.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include <vector>

SERVICE_FACTORY( PluginService, Tavik::PluginServiceInterface, Tavik::PluginService )

namespace Tavik
{
    namespace
    {
        // Plug-ins whose initialize failed, with their libraries: never finalised, destroyed or
        // unloaded, and kept where the process can still reach them.
        std::vector<PluginService::PluginDesc> & s_keptPlugins()
        {
            // The vector is made with new and never deleted, so no exit-time destructor runs over
            // it.
            static std::vector<PluginService::PluginDesc> * kept = new std::vector<PluginService::PluginDesc>();

            return *kept;
        }
    }

    PluginService::PluginService()
        : m_symbolName( "dllCreatePlugin" )
    {
    }

    PluginService::~PluginService()
    {
        for( const auto & entry : m_plugins )
        {
            // Plug-ins are released in the map's name order.
            this->releasePlugin_( entry.second );
        }

        m_plugins.clear();
    }

    PluginInterface * PluginService::loadPlugin( const WString & _name )
    {
        // The wide name is turned into a narrow one only for the log lines.
        String name = Helper::logText( _name );

        LOGGER_INFO( m_serviceProvider )("PluginService::loadPlugin get %s"
            , name.c_str()
            );

        TMapPlugins::const_iterator found = m_plugins.find( _name );

        // A second load of the same name is not counted, so one unloadPlugin releases it.
        if( found != m_plugins.end() )
        {
            return found->second.plugin;
        }

        LOGGER_MESSAGE( m_serviceProvider )("PluginService::loadPlugin load %s"
            , name.c_str()
            );

        WindowsLayerInterface * windowsLayer = Helper::getService<WindowsLayerInterface>( m_serviceProvider );

        // Without a Windows layer service no library can be loaded, and the call fails the same
        // way as a failed load.
        DynamicLibraryInterface * library = windowsLayer != nullptr ? windowsLayer->loadDynamicLibrary( _name ) : nullptr;

        if( library == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PluginService::loadPlugin can't load %s plugin [invalid load]"
                , name.c_str()
                );

            return nullptr;
        }

        // Until the plug-in's own code has run with the provider, a failure unloads the library
        // again, so nothing of it stays behind.
        TDynamicLibraryCreatePlugin createPlugin = reinterpret_cast<TDynamicLibraryCreatePlugin>(library->getSymbol( m_symbolName ));

        if( createPlugin == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PluginService::loadPlugin can't load %s plugin [dllCreatePlugin]"
                , name.c_str()
                );

            library->destroy();

            return nullptr;
        }

        PluginInterface * plugin = nullptr;

        // The creator reports failure either by answering false or by leaving the out pointer
        // null, and both cases are handled alike.
        if( createPlugin( &plugin ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("PluginService::loadPlugin can't load %s plugin [invalid create]"
                , name.c_str()
                );

            library->destroy();

            return nullptr;
        }

        if( plugin == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PluginService::loadPlugin can't load %s plugin [plugin is NULL]"
                , name.c_str()
                );

            library->destroy();

            return nullptr;
        }

        if( plugin->initialize( m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("PluginService::loadPlugin can't load %s plugin [invalid initialize]"
                , name.c_str()
                );

            // A service it registered before failing may still point into its code: the library
            // stays loaded and the object alive for the rest of the process.
            s_keptPlugins().push_back( PluginDesc{library, plugin} );

            return nullptr;
        }

        // Only a plug-in that initialised is kept, and only then can unloadPlugin or the
        // destructor release it.
        m_plugins.emplace( _name, PluginDesc{library, plugin} );

        return plugin;
    }

    void PluginService::unloadPlugin( const WString & _name )
    {
        TMapPlugins::iterator found = m_plugins.find( _name );

        if( found == m_plugins.end() )
        {
            return;
        }

        this->releasePlugin_( found->second );

        m_plugins.erase( found );
    }

    void PluginService::releasePlugin_( const PluginDesc & _desc )
    {
        // The plug-in is finalised and destroyed before its library goes, because the creator that
        // made it came from that library.
        _desc.plugin->finalize();
        _desc.plugin->destroy();

        _desc.library->destroy();
    }
}
