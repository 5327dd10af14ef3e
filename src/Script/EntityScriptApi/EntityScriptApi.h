#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The script classes "Entity" and "Scene", which scripts derive their entities and scenes
    // from, and the module functions that register their prototypes. Once, last of the script
    // registrations ("Node" is declared by then).
    void registerEntityScriptApi( ServiceProviderInterface * _serviceProvider );
}
