/*
 * Both helpers fetch the codec service from the provider on each call and walk the list once.
 */
#include "Codecs/Codec/DecoderFactoryHelper.h"

#include "Interface/Codec/CodecServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace Helper
    {
        void registerDecoderFactories( ServiceProviderInterface * _serviceProvider, const TVectorDecoderFactories & _factories )
        {
            CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( _serviceProvider );

            for( const DecoderFactoryInterfacePtr & factory : _factories )
            {
                // Each factory goes in under the type it reports itself, so the list's order
                // decides which of two same-type factories the service is given first.
                codecService->registerDecoder( factory->getType(), factory );
            }
        }

        void unregisterDecoderFactories( ServiceProviderInterface * _serviceProvider, TVectorDecoderFactories & _factories )
        {
            CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( _serviceProvider );

            for( const DecoderFactoryInterfacePtr & factory : _factories )
            {
                codecService->unregisterDecoder( factory->getType() );
            }

            // The list gives up its pointers only after every type in it has been unregistered.
            _factories.clear();
        }
    }
}
