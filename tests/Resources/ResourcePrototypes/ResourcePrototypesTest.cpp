// The engine's own resource types are made by type name through the prototype service.

#include "Support/Resources/ResourcesEnvironment.h"

#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include <gtest/gtest.h>

using DovalineTest::ResourcesEnvironment;
using namespace Tavik;

namespace
{
    tessel::const_string cs( const char * _text )
    {
        // Forwards to the environment's helper so the test can write names as plain text.
        return ResourcesEnvironment::cs( _text );
    }

    TEST( ResourcePrototypesTest, RegisteredTypesAreMadeByNameWithProviderAndType )
    {
        ServiceProviderInterface * provider = ResourcesEnvironment::provider();
        PrototypeServiceInterface * prototypes = ResourcesEnvironment::prototypes();

        // Each generatePrototype below relies on this registration of the resource types.
        ASSERT_TRUE( registerResourcePrototypes( provider ) );

        Factorable * file = prototypes->generatePrototype( cs( "Resource" ), cs( "ResourceFile" ) );
        Factorable * object = prototypes->generatePrototype( cs( "Resource" ), cs( "ResourceInternalObject" ) );

        ASSERT_NE( dynamic_cast<ResourceFile *>(file), nullptr );
        ASSERT_NE( dynamic_cast<ResourceInternalObject *>(object), nullptr );

        // The static_casts rely on the dynamic_cast checks above having passed; each object
        // carries its type name and the provider it was made with.
        EXPECT_EQ( static_cast<ResourceFile *>(file)->getType(), cs( "ResourceFile" ) );
        EXPECT_EQ( static_cast<ResourceFile *>(file)->getServiceProvider(), provider );
        EXPECT_EQ( static_cast<ResourceInternalObject *>(object)->getType(), cs( "ResourceInternalObject" ) );
        EXPECT_EQ( static_cast<ResourceInternalObject *>(object)->getServiceProvider(), provider );

        PrototypeGeneratorInterfacePtr generator;
        // The generator looked up for ResourceFile reports one live object, the file made above.
        ASSERT_TRUE( prototypes->hasPrototype( cs( "Resource" ), cs( "ResourceFile" ), generator ) );
        EXPECT_EQ( generator->count(), 1u );

        file->destroy();
        object->destroy();
        // Destroying the objects brings the ResourceFile generator's count back to zero, so the
        // count tracks objects alive rather than objects ever made.
        EXPECT_EQ( generator->count(), 0u );
    }
}
