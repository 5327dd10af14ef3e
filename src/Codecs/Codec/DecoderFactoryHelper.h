#pragma once

#include "Interface/Codec/DecoderFactoryInterface.h"

#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    typedef std::vector<DecoderFactoryInterfacePtr, tessel::stl_allocator<DecoderFactoryInterfacePtr>> TVectorDecoderFactories;

    namespace Helper
    {
        // Registers each factory with "CodecService" under its own type, in order.
        void registerDecoderFactories( ServiceProviderInterface * _serviceProvider, const TVectorDecoderFactories & _factories );

        // Unregisters each factory's type and lets the factories go.
        void unregisterDecoderFactories( ServiceProviderInterface * _serviceProvider, TVectorDecoderFactories & _factories );
    }
}
