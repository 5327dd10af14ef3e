#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The sound functions of the module "Tavik", after the helper functions.
    void registerSoundScriptApi( ServiceProviderInterface * _serviceProvider );
}
