#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // A plug-in: a built-in one made by start-up, or one that a plug-in library's
    // "dllCreatePlugin" makes.
    class PluginInterface
    {
    public:
        virtual ~PluginInterface() = default;

    public:
        // Stores the provider, creates and registers the plug-in's services.
        virtual bool initialize( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual void finalize() = 0;

        // Destroys the plug-in's services and deletes the plug-in.
        virtual void destroy() = 0;
    };

    // The one export of a plug-in library, under the undecorated name "dllCreatePlugin".
    typedef bool (*TDynamicLibraryCreatePlugin)( PluginInterface ** _plugin );
}

// Marks a plug-in library's export; everything else of a plug-in stays hidden.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility( "default" )))
