#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The helper functions of the module "Tavik" (accounts and user files, numbers and
    // geometry, interpolations, texts, window and diagnostics), on one HelperScriptMethod made
    // here for the rest of the run. Once, after the node API and before the sound functions.
    void registerHelperScriptApi( ServiceProviderInterface * _serviceProvider );
}
