// The small resource kinds: a plain file of the pak and an object named on the script side.

#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"

#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourceManager/ResourceManager.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"


#include <gtest/gtest.h>

#include <string>

using DovalineTest::ResourcesEnvironment;
using namespace Tavik;

namespace
{
    // Wraps the environment's helper so tests can pass plain literals wherever the service expects
    // a tessel::const_string name.
    tessel::const_string cs( const char * _text )
    {
        return ResourcesEnvironment::cs( _text );
    }

    class SmallResourcesTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The flag is static, so it outlives each fixture: prototypes are registered once for
            // the whole test program, while every test still gets its own fresh service below.
            static bool registered = false;

            if( registered == false )
            {
                registered = true;

                ResourcesEnvironment::prototypes();
                ASSERT_TRUE( registerResourcePrototypes( ResourcesEnvironment::provider() ) );
            }

            // Each test creates a new resource service here and destroys it in TearDown, so
            // references and compile state never carry over between tests.
            ASSERT_TRUE( serviceCreateResourceService( &m_service ) );
            m_service->setServiceProvider( ResourcesEnvironment::provider() );

            VellumWriter::DescriptionCompiler compiler;
            std::string file;
            // Compiles the block to bytes: two files, one whose path is put into the pak below and
            // one never written, and two internal objects that differ only in an empty
            // InternalGroup. On failure the compiler's error is printed.
            ASSERT_TRUE( compiler.compileFile(
                "<DataBlock Name=\"Small\">"
                "<ResourceFile Name=\"Present\" Type=\"ResourceFile\" Path=\"texts/present.txt\"/>"
                "<ResourceFile Name=\"Absent\" Type=\"ResourceFile\" Path=\"texts/absent.txt\"/>"
                "<ResourceInternalObject Name=\"Whole\" Type=\"ResourceInternalObject\" InternalName=\"hero\" InternalGroup=\"Actors\"/>"
                "<ResourceInternalObject Name=\"NoGroup\" Type=\"ResourceInternalObject\" InternalName=\"hero\" InternalGroup=\"\"/>"
                "</DataBlock>", file ) ) << compiler.getError();

            ResourcesEnvironment::putFile( "small.bin", file );
            // Only present.txt is written; absent.txt never exists, which is what makes "Absent"
            // fail validation.
            ResourcesEnvironment::putFile( "texts/present.txt", "hello" );

            // Must come after both putFile calls, since loading reads small.bin out of the pak.
            ASSERT_TRUE( m_service->loadResource( ResourcesEnvironment::pak(), cs( "small.bin" ) ) );
        }

        void TearDown() override
        {
            // The service is finalized before it is destroyed.
            m_service->finalize();
            serviceDestroyResourceService( m_service );
        }

        ResourceServiceInterface * m_service = nullptr;
    };
}

TEST_F( SmallResourcesTest, FileIsValidWhenItsPakHoldsIt )
{
    auto * present = static_cast<ResourceFile *>(m_service->getResourceReference( cs( "Present" ) ));
    ASSERT_NE( nullptr, present );
    EXPECT_STREQ( "texts/present.txt", present->getFilePath().c_str() );

    // Validity here depends only on whether the pak holds the file at the resource's path.
    EXPECT_TRUE( m_service->validResource( cs( "Present" ) ) );
    EXPECT_FALSE( m_service->validResource( cs( "Absent" ) ) );

    // Validity is not a compile condition: both compile.
    for( const char * name : {"Present", "Absent"} )
    {
        // getResource compiles and takes a reference; giving it back at once keeps the next test
        // step from seeing a compiled resource.
        ResourceReference * resource = m_service->getResource( cs( name ) );
        ASSERT_NE( nullptr, resource ) << name;
        EXPECT_TRUE( resource->decrementReference() );
    }
}

TEST_F( SmallResourcesTest, InternalObjectNeedsBothNamesToCompile )
{
    // getResource compiles the object and adds one reference, so the single decrement below is the
    // last one and leaves it uncompiled.
    auto * whole = static_cast<ResourceInternalObject *>(m_service->getResource( cs( "Whole" ) ));
    ASSERT_NE( nullptr, whole );
    EXPECT_STREQ( "hero", whole->getInternalName().c_str() );
    EXPECT_STREQ( "Actors", whole->getInternalGroup().c_str() );
    EXPECT_TRUE( whole->decrementReference() );
    EXPECT_FALSE( whole->isCompile() );

    // Cleared so the check below sees only the error logged by this getResource.
    ResourcesEnvironment::logger().clear();
    // An empty InternalGroup makes compiling fail, so getResource returns null and logs that the
    // resource is not compiled.
    EXPECT_EQ( nullptr, m_service->getResource( cs( "NoGroup" ) ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceManager::getResource: resource 'NoGroup' 'ResourceInternalObject' is not compile!" ) );
    // Validation still passes, so the empty group is caught only when compiling.
    EXPECT_TRUE( m_service->validResource( cs( "NoGroup" ) ) );
}
