#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The node types of the text library ("TextField"), under the category "Node" with the class
    // name as the prototype, added to "PrototypeService". False at the first refusal.
    bool registerTextNodePrototypes( ServiceProviderInterface * _serviceProvider );
}
