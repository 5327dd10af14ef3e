#pragma once

#include "Kernel/Prototype/PoolPrototypeGenerator.h"

#include <cstdint>

namespace Tavik
{
    // Makes nodes of type T from a pool of its own, each with the provider and its type name.
    template<class T, std::uint32_t N>
    class NodePrototypeGenerator
        : public PoolPrototypeGenerator<T, N>
    {
    public:
        explicit NodePrototypeGenerator( ServiceProviderInterface * _serviceProvider )
            : PoolPrototypeGenerator<T, N>( _serviceProvider, "NodePrototypeGenerator::generate can't generate %s %s" )
        {
        }
    };
}
