/*
 * Declares the plug-in service, which maps each loaded name to the library and plug-in object
 * loaded under it, and names the symbol it asks libraries for.
 */
#pragma once

#include "Interface/Kernel/PluginServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/String.h"
#include "Foundation/tessel/stl_allocator.h"

#include <functional>
#include <map>

namespace Tavik
{
    class DynamicLibraryInterface;

    // Keeps each plug-in with the library it came from, by the name it was loaded under.
    class PluginService
        : public ServiceBase<PluginServiceInterface>
    {
    public:
        PluginService();
        ~PluginService() override;

    public:
        PluginInterface * loadPlugin( const WString & _name ) override;
        void unloadPlugin( const WString & _name ) override;

    public:
        // Public so that code outside the class can keep the same pair.
        struct PluginDesc
        {
            DynamicLibraryInterface * library;
            PluginInterface * plugin;
        };

    protected:
        void releasePlugin_( const PluginDesc & _desc );

        typedef std::map<WString, PluginDesc, std::less<WString>, tessel::stl_allocator<std::pair<const WString, PluginDesc>>> TMapPlugins;
        TMapPlugins m_plugins;

        // Set to "dllCreatePlugin" by the constructor.
        String m_symbolName;
    };
}
