#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The node generators of this library, under the category "Node" with the class name as the
    // prototype, added to "PrototypeService" in start-up order. False at the first refusal.
    bool registerNodeTypePrototypes( ServiceProviderInterface * _serviceProvider );
}
