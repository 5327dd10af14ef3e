/*
 * Gives the tests one provider holding a stringize service. It is built on the first get() call
 * through a function-local static and torn down at program exit.
 */
#include "Foundation/Stringize/StringizeTestProvider.h"

#include "Foundation/ServiceProvider/ServiceProvider.h"
#include "Interface/StringizeServiceInterface.h"

namespace StringizeTestProvider
{
    namespace
    {
        struct Kernel
        {
            Kernel()
            {
                Tavik::serviceCreateStringizeService( &stringizeService );
                provider.registerService( Tavik::StringizeServiceInterface::getStaticServiceName(), stringizeService );
            }

            ~Kernel()
            {
                // Teardown reverses setup, unregistering before destroying, so the provider never
                // holds a destroyed service.
                provider.unregisterService( Tavik::StringizeServiceInterface::getStaticServiceName() );
                Tavik::serviceDestroyStringizeService( stringizeService );
            }

            Tavik::ServiceProvider provider;
            Tavik::StringizeServiceInterface * stringizeService = nullptr;
        };
    }

    Tavik::ServiceProviderInterface * get()
    {
        static Kernel s_kernel;

        return &s_kernel.provider;
    }
}
