#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // The engine classes for scripts: the conversions of blobs and parameter maps, the class
    // wrappers, then the script classes with their bases, in declaration order. Once, after the
    // value classes and before the entity API.
    void registerNodeScriptApi( ServiceProviderInterface * _serviceProvider );
}
