#pragma once

#include "Kernel/Prototype/PoolPrototypeGenerator.h"

#include <cstdint>

namespace Tavik
{
    // Makes resources of type T from a pool of its own, each with the provider and its type name.
    template<class T, std::uint32_t N>
    class ResourcePrototypeGenerator
        : public PoolPrototypeGenerator<T, N>
    {
    public:
        explicit ResourcePrototypeGenerator( ServiceProviderInterface * _serviceProvider )
            : PoolPrototypeGenerator<T, N>( _serviceProvider, "ResourcePrototypeGenerator can't generate %s %s" )
        {
        }
    };
}
