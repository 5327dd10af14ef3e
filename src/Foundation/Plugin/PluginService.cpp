/*
 * Loads plugins from dynamic libraries by wide name and keeps each one with its library in
 * m_plugins. loadPlugin returns a cached plugin if there is one. Otherwise it loads the library,
 * looks up the creation symbol, creates the plugin and initializes it, unloading the library again
 * at any failure. unloadPlugin and the destructor both go through releasePlugin_, which finalizes
 * and destroys the plugin before destroying its library.
 */
#include "Foundation/Plugin/PluginService.h"

#include "Interface/DynamicLibraryInterface.h"
#include "Interface/PluginInterface.h"
#include "Interface/WindowsLayerInterface.h"

#include "Foundation/Log/LogText.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"

// Registers PluginService as the implementation behind PluginServiceInterface.
SERVICE_FACTORY( PluginService, Tavik::PluginServiceInterface, Tavik::PluginService )

namespace Tavik
{
    // The exported symbol every plugin library must provide for loadPlugin to create its plugin.
    PluginService::PluginService()
        : m_symbolName( "dllCreatePlugin" )
    {
    }

    PluginService::~PluginService()
    {
        // Releases every plugin still loaded, each with its own library.
        for( const auto & entry : m_plugins )
        {
            this->releasePlugin_( entry.second );
        }

        m_plugins.clear();
    }

    PluginInterface * PluginService::loadPlugin( const WString & _name )
    {
        String name = Helper::logText( _name );

        LOGGER_INFO( m_serviceProvider )("PluginService::loadPlugin get %s"
            , name.c_str()
            );

        // A name loaded before returns the same plugin without initializing it again.
        TMapPlugins::const_iterator found = m_plugins.find( _name );

        if( found != m_plugins.end() )
        {
            return found->second.plugin;
        }

        LOGGER_MESSAGE( m_serviceProvider )("PluginService::loadPlugin load %s"
            , name.c_str()
            );

        WindowsLayerInterface * windowsLayer = Helper::getService<WindowsLayerInterface>( m_serviceProvider );

        // Without a windows layer service, loading fails the same way as a library that will not
        // open.
        DynamicLibraryInterface * library = windowsLayer != nullptr ? windowsLayer->loadDynamicLibrary( _name ) : nullptr;

        if( library == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PluginService::loadPlugin can't load %s plugin [invalid load]"
                , name.c_str()
                );

            return nullptr;
        }

        // From here on a failure unloads the library again, so nothing of it stays behind.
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

        // The plugin gets the service provider here; a plugin that fails is destroyed together
        // with its library and is not cached.
        if( plugin->initialize( m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("PluginService::loadPlugin can't load %s plugin [invalid initialize]"
                , name.c_str()
                );

            // Its code must still be loaded while it deletes itself.
            plugin->destroy();
            library->destroy();

            return nullptr;
        }

        // Only a fully initialized plugin is stored, paired with the library that holds its code.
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

    // The order matters: finalize, then destroy the plugin while its code is still loaded, then
    // unload the library.
    void PluginService::releasePlugin_( const PluginDesc & _desc )
    {
        _desc.plugin->finalize();
        _desc.plugin->destroy();

        _desc.library->destroy();
    }
}
