#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The resource generators of this library, under the category "Resource" with the class name
    // as the prototype, added to "PrototypeService" in start-up order. False at the first refusal.
    bool registerResourcePrototypes( ServiceProviderInterface * _serviceProvider );
}
