#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The node types of the engine under the category "Node", each with a pool of 128 and its
    // class name as the prototype, added to "PrototypeService" in start-up order. False at the
    // first refusal.
    bool registerApplicationNodePrototypes( ServiceProviderInterface * _serviceProvider );
}
