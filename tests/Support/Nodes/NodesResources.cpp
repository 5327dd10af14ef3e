/*
 * Builds one shared resource service on first use, registers five test resource types under the
 * "Resource" prototype category, and hands the service to the node tests. makeResource_ creates
 * resources in "Tests", and reset finalizes the service between tests.
 */
#include "Support/Nodes/NodesResources.h"
#include "Support/Nodes/NodesEnvironment.h"
#include "Support/Nodes/TestResourceImage.h"

#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"

#include "Kernel/Prototype/PrototypeRegistrar.h"

#include <cstdlib>

namespace Tavik
{
    namespace
    {
        struct Resources
        {
            ResourceServiceInterface * service = nullptr;

            Resources()
            {
                NodesEnvironment & env = NodesEnvironment::get();
                ServiceProviderInterface * provider = env.provider();

                // The service joins the shared test services before initialize is called below. A
                // failed initialize or any failed registration aborts the test process.
                service = TestServices::get().add<ResourceServiceInterface>( &serviceCreateResourceService );

                PrototypeRegistrar registrar( provider, "Resource" );
                registrar.add<ResourcePrototypeGenerator<TestResourceImage, 16>>( "TestResourceImage" );
                registrar.add<ResourcePrototypeGenerator<TestResourceHIT, 16>>( "TestResourceHIT" );
                registrar.add<ResourcePrototypeGenerator<TestResourceShape, 16>>( "TestResourceShape" );
                registrar.add<ResourcePrototypeGenerator<TestResourceSound, 16>>( "TestResourceSound" );
                registrar.add<ResourcePrototypeGenerator<TestResourceAnimation, 16>>( "TestResourceAnimation" );

                if( service->initialize() == false || registrar.isSuccessful() == false )
                {
                    std::abort();
                }
            }

            ~Resources()
            {
                service->finalize();
            }
        };

        // A function-local static, so the service is built on the first call. Its constructor
        // calls NodesEnvironment::get, so the environment exists first.
        Resources & s_resources()
        {
            static Resources s_resources;

            return s_resources;
        }
    }

    ResourceServiceInterface * NodesResources::service()
    {
        return s_resources().service;
    }

    ResourceReference * NodesResources::makeResource_( const char * _type, const char * _name )
    {
        NodesEnvironment & env = NodesEnvironment::get();

        // The first two arguments are both "Tests", followed by the resource name and its type,
        // each interned through the environment.
        return s_resources().service->createResource( env.name( "Tests" ), env.name( "Tests" ), env.name( _name ), env.name( _type ) );
    }

    void NodesResources::reset()
    {
        s_resources().service->finalize();
    }
}
