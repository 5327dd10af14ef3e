#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // Declares the value class "ConstString" of the module "Tavik" (compared by the engine's
    // order, hashed as the equal str, shown as its text) and sets the object "Consts" with the
    // shared names. Once, first of the script registrations.
    void registerConstsScriptApi( ServiceProviderInterface * _serviceProvider );

    // Drops the object "Consts"; the module's attribute becomes None.
    void unregisterConstsScriptApi();
}
