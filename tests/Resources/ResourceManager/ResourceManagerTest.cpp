/*
 * Tests the resource service and the reference-counted resources it holds, using TestResource,
 * whose record path picks whether it fails to load, compile or validate. Each fixture test
 * registers the two test type names once, then creates and initializes a fresh service, and
 * finalizes and destroys it afterwards. Data block files are compiled from XML by the description
 * compiler and put into the environment's pak before loadResource reads them. The free tests drive
 * ResourceReference directly: counting, caching, and codec lookup through convertDefault_, with a
 * stub converter service. The later tests check name lookup as the index grows, names that share a
 * hash, duplicate names and renames, and that string holder counts return to their starting values
 * however the resources end.
 */
#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"
#include "vellum-write/MetadataFile.h"

#include "Support/Codecs/ZipPakWriter.h"

#include "Resources/ResourceManager/ResourceManager.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Support/TestServices.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Codec/ConverterServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using DovalineTest::ResourcesEnvironment;
using namespace Tavik;

namespace
{
    // Short form of the environment's string helper.
    tessel::const_string cs( const char * _text )
    {
        return ResourcesEnvironment::cs( _text );
    }

    // A resource whose record path chooses how it behaves: "bad-load" refuses its record,
    // "bad-compile" never compiles, "invalid" fails validation.
    class TestResource
        : public ResourceReference
    {
    public:
        // Counts destroyed objects, so the tests can see how many resources the service ended.
        ~TestResource() override
        {
            ++s_destroyed;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override
        {
            _visitor->visit( this );
        }

    public:
        // Counts every _compile call, failed ones too, so retries are visible.
        int compiles = 0;
        // Counts _release calls on this object; s_released counts them across all objects.
        int releases = 0;
        // Makes _compile fail whatever the path is.
        bool failCompile = false;
        // Set by _loader from the record, or by convertPath.
        tessel::const_string path;

        static int s_destroyed;
        static int s_released;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override
        {
            // The cast assumes a ResourceFile record; every block in these tests declares its test
            // resources as <ResourceFile> elements.
            const auto * meta = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceFile *>(_metadata);

            path = meta->get_Path();

            // The path is stored even when the record is refused.
            return path != "bad-load";
        }

        bool _compile() override
        {
            ++compiles;

            // Counted before it can fail.
            return failCompile == false && path != "bad-compile";
        }

        void _release() override
        {
            ++releases;
            ++s_released;
        }

        bool _isValid() override
        {
            return path != "invalid";
        }

    public:
        // The path is stored first and passed to convertDefault_ as both input and output, so a
        // converter's result replaces it and a failure leaves the input; _codec is what the caller
        // gets back as the codec.
        bool convertPath( const char * _converter, const char * _path, tessel::const_string & _codec )
        {
            path = cs( _path );

            return this->convertDefault_( cs( _converter ), path, path, _codec );
        }
    };

    int TestResource::s_destroyed = 0;
    int TestResource::s_released = 0;

    // Collects names in the order the service visits them.
    class NameVisitor
        : public ResourceVisitor
    {
    public:
        void visit( ResourceReference * _resource ) override
        {
            names.emplace_back( _resource->getName().c_str() );
        }

        std::vector<std::string> names;
    };

    // Prototypes outlive each test's service in the shared environment, so they are added only on
    // the first call. Both type names build a TestResource, so only getType() tells the two apart.
    void registerTypes()
    {
        static bool registered = false;

        if( registered == true )
        {
            return;
        }

        registered = true;

        PrototypeServiceInterface * prototypes = ResourcesEnvironment::prototypes();
        ServiceProviderInterface * provider = ResourcesEnvironment::provider();

        // Resource types are registered under the resource category named in Consts.
        const tessel::const_string & category = Helper::getService<Consts>( provider )->c_Resource;

        for( const char * type : {"TestResource", "TestResourceOther"} )
        {
            prototypes->addPrototype( category, cs( type ), new ResourcePrototypeGenerator<TestResource, 8>( provider ) );
        }
    }

    // Turns data block XML into the bytes of a metadata file; a compile error fails the calling
    // test and the returned string is whatever the compiler left.
    std::string blockFile( const std::string & _xml )
    {
        VellumWriter::DescriptionCompiler compiler;

        std::string file;
        EXPECT_TRUE( compiler.compileFile( _xml, file ) ) << compiler.getError();

        return file;
    }

    // A block whose record is typed as another kind: the writer refuses to write one, so the
    // type is put into the payload by hand. _type keeps its length with the last letter as '#'.
    std::string mistypedBlockFile( const std::string & _xml, const std::string & _type )
    {
        // E.g. "ResourceWindow" becomes "ResourceWindo#": the same 14 characters, so putting the
        // real name back into the payload changes no length or offset. _type must occur in _xml
        // and the placeholder in the payload; otherwise find gives npos and replace throws
        // std::out_of_range.
        std::string placeholder = _type.substr( 0, _type.size() - 1 ) + "#";

        std::string xml = _xml;
        // Only the first occurrence is swapped, both here and in the payload.
        xml.replace( xml.find( _type ), _type.size(), placeholder );

        VellumWriter::DescriptionCompiler compiler;

        std::string payload;
        EXPECT_TRUE( compiler.compilePayload( xml, payload ) ) << compiler.getError();
        payload.replace( payload.find( placeholder ), placeholder.size(), _type );

        std::string file;
        EXPECT_TRUE( VellumWriter::makeMetadataFile( payload, file ) );

        return file;
    }

    void putBlock( const std::string & _path, const std::string & _xml )
    {
        ResourcesEnvironment::putFile( _path, blockFile( _xml ) );
    }

    // E.g. record( "Logo", "logo.png" ) gives <ResourceFile Name="Logo" Type="TestResource"
    // Path="logo.png"/>.
    std::string record( const char * _name, const char * _path, const char * _type = "TestResource" )
    {
        return std::string( "<ResourceFile Name=\"" ) + _name + "\" Type=\"" + _type + "\" Path=\"" + _path + "\"/>";
    }

    class ResourceManagerTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Registered before the service is created, so its first load can already find the
            // types.
            registerTypes();

            ASSERT_TRUE( serviceCreateResourceService( &m_service ) );
            m_service->setServiceProvider( ResourcesEnvironment::provider() );
            ASSERT_TRUE( m_service->initialize() );

            m_manager = static_cast<ResourceManager *>(m_service);

            // Reset after initialize, so each test counts only its own destructions; s_released is
            // reset by the test that reads it.
            TestResource::s_destroyed = 0;
            ResourcesEnvironment::logger().clear();
        }

        void TearDown() override
        {
            m_service->finalize();
            serviceDestroyResourceService( m_service );
        }

        TestResource * find( const char * _name ) const
        {
            ResourceReference * resource = nullptr;
            // hasResource fills the pointer only when it returns true.
            if( m_service->hasResource( cs( _name ), &resource ) == false )
            {
                return nullptr;
            }

            return static_cast<TestResource *>(resource);
        }

        std::vector<std::string> visitAll() const
        {
            NameVisitor visitor;
            m_service->visitResources( &visitor );

            return visitor.names;
        }

        bool load( const char * _path )
        {
            // Every block is read from the environment's pak, whose category is "Pak".
            return m_service->loadResource( ResourcesEnvironment::pak(), cs( _path ) );
        }

    protected:
        ResourceServiceInterface * m_service = nullptr;
        ResourceManager * m_manager = nullptr;
    };
}

// The first increment compiles, the last decrement releases, and a decrement at zero returns false
// and leaves the count at zero.
TEST( ResourceReference, CountsCompileOnFirstAndReleaseOnLast )
{
    TestResource resource;

    EXPECT_EQ( 0u, resource.countReference() );
    EXPECT_FALSE( resource.isCompile() );

    EXPECT_TRUE( resource.incrementReference() );
    EXPECT_TRUE( resource.incrementReference() );
    EXPECT_EQ( 2u, resource.countReference() );
    EXPECT_TRUE( resource.isCompile() );
    EXPECT_EQ( 1, resource.compiles );

    EXPECT_TRUE( resource.decrementReference() );
    EXPECT_EQ( 0, resource.releases );
    EXPECT_TRUE( resource.decrementReference() );
    EXPECT_EQ( 1, resource.releases );
    EXPECT_FALSE( resource.isCompile() );

    EXPECT_FALSE( resource.decrementReference() );
    EXPECT_EQ( 0u, resource.countReference() );
    EXPECT_EQ( 1, resource.releases );

    // The record's values stay: the resource compiles again.
    EXPECT_TRUE( resource.incrementReference() );
    EXPECT_EQ( 2, resource.compiles );
    EXPECT_TRUE( resource.decrementReference() );
}

// A failed compile adds no count and releases nothing, and every later increment tries to compile
// again.
TEST( ResourceReference, FailedCompileLeavesNoCountAndIsRetried )
{
    TestResource resource;
    resource.failCompile = true;

    EXPECT_FALSE( resource.incrementReference() );
    EXPECT_EQ( 0u, resource.countReference() );
    EXPECT_FALSE( resource.isCompile() );
    EXPECT_EQ( 0, resource.releases );

    EXPECT_FALSE( resource.incrementReference() );
    EXPECT_EQ( 2, resource.compiles );

    resource.failCompile = false;
    EXPECT_TRUE( resource.incrementReference() );
    EXPECT_EQ( 1u, resource.countReference() );
    EXPECT_TRUE( resource.decrementReference() );
}

// Each cache() takes its own reference. After one uncache, isCached is false although one
// reference is still held and the resource is still compiled; uncache() with no reference returns
// false.
TEST( ResourceReference, CacheTakesAReferenceEachCall )
{
    TestResource resource;

    // Never referenced: nothing to drop, nothing released.
    EXPECT_FALSE( resource.uncache() );
    EXPECT_EQ( 0, resource.releases );

    EXPECT_TRUE( resource.cache() );
    EXPECT_TRUE( resource.cache() );
    EXPECT_TRUE( resource.isCached() );
    EXPECT_EQ( 2u, resource.countReference() );

    EXPECT_TRUE( resource.uncache() );
    EXPECT_FALSE( resource.isCached() );
    EXPECT_EQ( 1u, resource.countReference() );
    EXPECT_TRUE( resource.isCompile() );

    EXPECT_TRUE( resource.uncache() );
    EXPECT_EQ( 1, resource.releases );
}

// The message names the resource as group:name.
TEST( ResourceReference, FailedCacheIsReportedAndKeepsTheFlag )
{
    TestResource resource;
    resource.setServiceProvider( ResourcesEnvironment::provider() );
    resource.setName( cs( "Broken" ) );
    resource.setGroup( cs( "Group" ) );
    resource.failCompile = true;

    ResourcesEnvironment::logger().clear();

    EXPECT_FALSE( resource.cache() );
    EXPECT_FALSE( resource.isCached() );
    EXPECT_EQ( 0u, resource.countReference() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceReference::cache: 'Group:Broken' invalid increment reference" ) );
}

// compile() alone leaves the count at 0, so a decrement returns false and does not release.
TEST( ResourceReference, CompiledWithoutCountStaysUntilReleased )
{
    TestResource resource;

    EXPECT_TRUE( resource.compile() );
    EXPECT_FALSE( resource.decrementReference() );
    EXPECT_TRUE( resource.isCompile() );
    EXPECT_EQ( 0, resource.releases );

    // Compiled already: the first reference compiles nothing more.
    EXPECT_TRUE( resource.incrementReference() );
    EXPECT_EQ( 1, resource.compiles );

    // Released directly, the count stays and the last decrement finds nothing to release.
    resource.release();
    EXPECT_EQ( 1, resource.releases );
    EXPECT_TRUE( resource.decrementReference() );
    EXPECT_EQ( 1, resource.releases );
}

TEST( ResourceReference, ConvertFindsTheCodecOfTheExtension )
{
    // Static, so the codec service is added only once in the process; later tests find it
    // registered.
    static CodecServiceInterface * codecs = TestServices::get().add<CodecServiceInterface>( &serviceCreateCodecService );
    codecs->initialize();
    codecs->registerCodecExt( "png", cs( "pngImage" ) );

    TestResource resource;
    resource.setServiceProvider( ResourcesEnvironment::provider() );
    resource.setName( cs( "Picture" ) );

    struct Case
    {
        const char * converter;
        const char * path;
        const char * codecBefore;
        bool result;
        const char * codecAfter;
        const char * message;
    };

    // With no converter the codec comes from the extension, unless the caller already gave one. An
    // unknown extension fails with a message, an empty path fails without one, and a named
    // converter fails when no converter service knows it.
    const Case cases[] = {
        {"", "images/a.png", "", true, "pngImage", nullptr},
        {"", "images/a.png", "custom", true, "custom", nullptr},
        {"", "images/a.xyz", "", false, "", "ResourceReference::convertDefault_: 'Picture' you must determine codec for file 'images/a.xyz'"},
        {"", "", "", false, "", nullptr},
        {"pngToWebp", "images/a.png", "", false, "", "ResourceReference::convertDefault_: 'Picture' can't convert 'images/a.png':'pngToWebp'"},
    };

    for( const Case & item : cases )
    {
        ResourcesEnvironment::logger().clear();

        tessel::const_string codec = cs( item.codecBefore );
        EXPECT_EQ( item.result, resource.convertPath( item.converter, item.path, codec ) ) << item.path;
        EXPECT_STREQ( item.codecAfter, codec.c_str() ) << item.path;
        // convertPath leaves the path unchanged in every one of these cases.
        EXPECT_STREQ( item.path, resource.path.c_str() ) << item.path;

        if( item.message != nullptr )
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, item.message ) ) << item.message;
        }
        else
        {
            // take() being empty means nothing was logged at all.
            EXPECT_TRUE( ResourcesEnvironment::logger().take().empty() ) << item.path;
        }
    }
}

namespace
{
    // Knows one converter, "webpToPng", which turns images/a.webp of pak "Art" into
    // converted/a.png; every other conversion fails.
    class OneConverterService
        : public ServiceBase<ConverterServiceInterface>
    {
    public:
        // Only convert matters to the tests; the other members do nothing.
        void registerConverter( const tessel::const_string &, ConverterFactoryInterface * ) override {}
        void unregisterConverter( const tessel::const_string & ) override {}
        ConverterInterfacePtr createConverter( const tessel::const_string & ) override { return nullptr; }

        bool convert( const tessel::const_string & _converter, const tessel::const_string & _pakName, const tessel::const_string & _inPath, tessel::const_string & _outPath ) override
        {
            // The converter name, the pak and the input path must all match.
            if( _converter != cs( "webpToPng" ) || _pakName != cs( "Art" ) || _inPath != cs( "images/a.webp" ) )
            {
                return false;
            }

            _outPath = cs( "converted/a.png" );

            return true;
        }
    };

    // Creator in the shape that TestServices::add takes; the new service goes to the caller.
    bool s_createOneConverterService( ConverterServiceInterface ** _service )
    {
        *_service = new OneConverterService();

        return true;
    }
}

TEST( ResourceReference, ANamedConverterRunsInTheResourcesPakAndItsOutputGivesTheCodec )
{
    // Whether the codec service exists depends on whether the previous test ran, so it is looked
    // up first and added only when absent.
    static CodecServiceInterface * codecs = Helper::getService<CodecServiceInterface>( TestServices::get().provider() );
    if( codecs == nullptr )
    {
        codecs = TestServices::get().add<CodecServiceInterface>( &serviceCreateCodecService );
        codecs->initialize();
    }
    codecs->registerCodecExt( "png", cs( "pngImage" ) );

    // Static, so the stub is added once; the variable is only kept to hold the result.
    static ConverterServiceInterface * converters = TestServices::get().add<ConverterServiceInterface>( &s_createOneConverterService );
    (void)converters;

    TestResource resource;
    resource.setServiceProvider( ResourcesEnvironment::provider() );
    resource.setName( cs( "Picture" ) );
    // The category is the pak name the converter is given.
    resource.setCategory( cs( "Art" ) );

    tessel::const_string codec;
    ResourcesEnvironment::logger().clear();
    EXPECT_TRUE( resource.convertPath( "webpToPng", "images/a.webp", codec ) );
    // The converter's output replaces the path, and its .png extension gives pngImage.
    EXPECT_STREQ( "converted/a.png", resource.path.c_str() );
    EXPECT_STREQ( "pngImage", codec.c_str() );
    EXPECT_TRUE( ResourcesEnvironment::logger().take().empty() );

    // A conversion the service refuses leaves the path alone and is reported.
    codec = cs( "" );
    EXPECT_FALSE( resource.convertPath( "pngToWebp", "images/a.png", codec ) );
    EXPECT_STREQ( "images/a.png", resource.path.c_str() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceReference::convertDefault_: 'Picture' can't convert 'images/a.png':'pngToWebp'" ) );
}

// Includes are loaded before the block's own records, and every resource takes the group of the
// block that declares it.
TEST_F( ResourceManagerTest, LoadsIncludesFirstWithTheirOwnGroups )
{
    putBlock( "inc_a.bin", "<DataBlock Name=\"Sounds\">" + record( "Click", "click.ogg" ) + record( "Boom", "boom.ogg" ) + "</DataBlock>" );
    putBlock( "inc_b.bin", "<DataBlock>" + record( "Nameless", "n.bin" ) + "</DataBlock>" );
    putBlock( "main.bin", "<DataBlock Name=\"Main\"><Include Path=\"inc_a.bin\"/><Include Path=\"inc_b.bin\"/>"
        + record( "Logo", "logo.png" ) + record( "Back", "back.png", "TestResourceOther" ) + "</DataBlock>" );

    ASSERT_TRUE( load( "main.bin" ) );

    struct Expected
    {
        const char * name;
        const char * group;
        const char * type;
        const char * path;
    };

    const Expected expected[] = {
        {"Click", "Sounds", "TestResource", "click.ogg"},
        {"Boom", "Sounds", "TestResource", "boom.ogg"},
        {"Nameless", "", "TestResource", "n.bin"},
        {"Logo", "Main", "TestResource", "logo.png"},
        {"Back", "Main", "TestResourceOther", "back.png"},
    };

    for( const Expected & item : expected )
    {
        TestResource * resource = find( item.name );
        ASSERT_NE( nullptr, resource ) << item.name;
        EXPECT_STREQ( "Pak", resource->getCategory().c_str() ) << item.name;
        EXPECT_STREQ( item.group, resource->getGroup().c_str() ) << item.name;
        EXPECT_STREQ( item.type, resource->getType().c_str() ) << item.name;
        EXPECT_STREQ( item.path, resource->path.c_str() ) << item.name;
        EXPECT_EQ( ResourcesEnvironment::provider(), resource->getServiceProvider() ) << item.name;
        EXPECT_EQ( 0u, resource->countReference() ) << item.name;
        EXPECT_FALSE( resource->isCompile() ) << item.name;
        EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_INFO, std::string( "ResourceManager::createResource category Pak group " ) + item.group + " name " + item.name + " type " + item.type ) ) << item.name;
    }

    // True only when the name exists and has exactly that type.
    EXPECT_TRUE( m_service->validResourceType( cs( "Back" ), cs( "TestResourceOther" ) ) );
    EXPECT_FALSE( m_service->validResourceType( cs( "Back" ), cs( "TestResource" ) ) );
    EXPECT_FALSE( m_service->validResourceType( cs( "Missing" ), cs( "TestResource" ) ) );
    EXPECT_STREQ( "TestResourceOther", m_manager->getResourceType( cs( "Back" ) ).c_str() );
    // A missing name gives an empty type and a LM_MESSAGE line, not an error.
    EXPECT_STREQ( "", m_manager->getResourceType( cs( "Missing" ) ).c_str() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_MESSAGE, "ResourceManager::getResourceType: resource 'Missing' does not exist" ) );

    EXPECT_TRUE( m_service->hasResource( cs( "Logo" ), nullptr ) );
    EXPECT_FALSE( m_service->hasResource( cs( "Missing" ), nullptr ) );

    // Group lists keep creation order; a missing category or group sees nothing.
    const struct
    {
        const char * category;
        const char * group;
        std::vector<std::string> names;
    } groups[] = {
        {"Pak", "Sounds", {"Click", "Boom"}},
        {"Pak", "Main", {"Logo", "Back"}},
        {"Pak", "", {"Nameless"}},
        {"Pak", "None", {}},
        {"Other", "Main", {}},
    };

    for( const auto & group : groups )
    {
        NameVisitor visitor;
        m_service->visitGroupResources( cs( group.category ), cs( group.group ), &visitor );
        EXPECT_EQ( group.names, visitor.names ) << group.category << ":" << group.group;
    }

    std::vector<std::string> all = visitAll();
    EXPECT_EQ( 5u, all.size() );

    // finalize destroys all five and leaves nothing to visit or find.
    m_service->finalize();
    EXPECT_EQ( 5, TestResource::s_destroyed );
    EXPECT_TRUE( visitAll().empty() );
    EXPECT_FALSE( m_service->hasResource( cs( "Logo" ), nullptr ) );
}

TEST_F( ResourceManagerTest, VisitsInCreationOrderAndFindsNamesMadeInSequence )
{
    // Names in text order: what a game's tools write, and what a plain search tree turns into
    // a list.
    std::vector<std::string> names;
    // res0000 to res0299, in ascending text order, taking turns between the groups Even and Odd.
    for( int index = 0; index != 300; ++index )
    {
        char name[16];
        std::snprintf( name, sizeof( name ), "res%04d", index );
        names.emplace_back( name );
        ASSERT_NE( nullptr, m_service->createResource( cs( "Cat" ), cs( index % 2 == 0 ? "Even" : "Odd" ), cs( name ), cs( "TestResource" ) ) );
    }

    EXPECT_EQ( names, visitAll() );

    for( const std::string & name : names )
    {
        ResourceReference * resource = m_service->getResourceReference( cs( name.c_str() ) );
        ASSERT_NE( nullptr, resource ) << name;
        EXPECT_EQ( name, resource->getName().c_str() );
    }

    NameVisitor odd;
    m_service->visitGroupResources( cs( "Cat" ), cs( "Odd" ), &odd );
    // 150 odd indexes, from res0001 to res0299, in creation order.
    ASSERT_EQ( 150u, odd.names.size() );
    EXPECT_EQ( "res0001", odd.names.front() );
    EXPECT_EQ( "res0299", odd.names.back() );
}

TEST_F( ResourceManagerTest, LoadFailuresKeepWhatWasMadeBefore )
{
    struct Case
    {
        const char * title;
        std::vector<std::pair<std::string, std::string>> files;
        bool result;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::vector<std::string> messages;
    };

    // A failed include keeps what earlier includes made but not the block's own records. An
    // unregistered type stops the block at that record, while a refused record stays and the load
    // still succeeds. A "#" prefix asks for a mistyped block, and a cycle between two files makes
    // nothing from either.
    const Case cases[] = {
        {"missing file", {}, false, {}, {}, {"ResourceManager::loadResource: resource 'Pak:top.bin' not found"}},
        {"unreadable file", {{"top.bin", "not a metadata file at all"}}, false, {}, {}, {"ResourceManager::loadResource: Invalid parse resource 'Pak:top.bin'"}},
        {"failed include",
            {{"good.bin", "<DataBlock Name=\"G\">" + record( "FromGood", "g" ) + "</DataBlock>"},
             {"top.bin", "<DataBlock Name=\"T\"><Include Path=\"good.bin\"/><Include Path=\"gone.bin\"/>" + record( "Own", "o" ) + "</DataBlock>"}},
            false, {"FromGood"}, {"Own"},
            {"ResourceManager::loadResource: resource 'Pak:gone.bin' not found", "ResourceManager::loadResource load Pak:top.bin resource invalid load include gone.bin"}},
        {"unregistered type",
            {{"top.bin", "<DataBlock Name=\"T\">" + record( "Before", "b" ) + record( "Odd", "o", "NoSuchType" ) + record( "After", "a" ) + "</DataBlock>"}},
            false, {"Before"}, {"Odd", "After"},
            {"ResourceManager createResource: not registered resource type 'NoSuchType'", "ResourceManager::loadResource: invalid create resource Pak:T name Odd type NoSuchType"}},
        {"record refused",
            {{"top.bin", "<DataBlock Name=\"T\">" + record( "Refuses", "bad-load" ) + record( "Next", "n" ) + "</DataBlock>"}},
            true, {"Refuses", "Next"}, {},
            {"ResourceManager::loadResource Refuses type [TestResource] invalid load"}},
        {"record of another kind",
            {{"top.bin", "#" + std::string( "<DataBlock Name=\"T\">" ) + record( "Before", "b" ) + record( "Mistyped", "m", "ResourceWindow" ) + record( "After", "a" ) + "</DataBlock>"}},
            false, {"Before"}, {"Mistyped", "After"},
            {"ResourceManager::loadResource: Pak:T resource Mistyped of kind ResourceFile has type ResourceWindow"}},
        {"include cycle",
            {{"loop.bin", "<DataBlock Name=\"L\"><Include Path=\"top.bin\"/>" + record( "InLoop", "l" ) + "</DataBlock>"},
             {"top.bin", "<DataBlock Name=\"T\"><Include Path=\"loop.bin\"/>" + record( "Top", "t" ) + "</DataBlock>"}},
            false, {}, {"InLoop", "Top"},
            {"ResourceManager::loadResource: resource 'Pak:top.bin' includes itself", "ResourceManager::loadResource load Pak:loop.bin resource invalid load include top.bin"}},
    };

    for( const Case & item : cases )
    {
        // An empty top.bin is written first, so a case never loads the previous case's top.bin.
        ResourcesEnvironment::putFile( "top.bin", std::string() );
        for( const auto & file : item.files )
        {
            std::string content = file.second;
            // The first 10 characters are "<DataBlock"; such text is compiled, and any other
            // content is written as it stands.
            if( content.compare( 0, 10, "<DataBlock" ) == 0 )
            {
                content = blockFile( content );
            }
            else if( content.compare( 0, 1, "#" ) == 0 )
            {
                content = mistypedBlockFile( content.substr( 1 ), "ResourceWindow" );
            }

            ResourcesEnvironment::putFile( file.first, content );
        }
        if( item.files.empty() == true )
        {
            ResourcesEnvironment::putFile( "top.bin", std::string() );
        }

        ResourcesEnvironment::logger().clear();

        // The missing-file case loads absent.bin, since top.bin always exists; its message is
        // swapped below to match.
        const char * path = item.files.empty() == true ? "absent.bin" : "top.bin";
        EXPECT_EQ( item.result, load( path ) ) << item.title;

        for( const std::string & name : item.present )
        {
            EXPECT_NE( nullptr, find( name.c_str() ) ) << item.title << ": " << name;
        }

        for( const std::string & name : item.absent )
        {
            EXPECT_EQ( nullptr, find( name.c_str() ) ) << item.title << ": " << name;
        }

        for( std::string message : item.messages )
        {
            if( item.files.empty() == true )
            {
                message = "ResourceManager::loadResource: resource 'Pak:absent.bin' not found";
            }

            EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, message ) ) << item.title << ": " << message;
        }

        // Finalized between cases, so resources from one case cannot answer for the next.
        m_service->finalize();
    }
}

TEST_F( ResourceManagerTest, GetResourceReferencesAndCompiles )
{
    putBlock( "get.bin", "<DataBlock Name=\"G\">" + record( "Good", "good" ) + record( "Broken", "bad-compile" ) + "</DataBlock>" );
    ASSERT_TRUE( load( "get.bin" ) );

    // Without a reference nothing compiles.
    ResourceReference * peek = m_service->getResourceReference( cs( "Good" ) );
    ASSERT_NE( nullptr, peek );
    EXPECT_FALSE( peek->isCompile() );
    EXPECT_EQ( 0u, peek->countReference() );

    ResourceReference * good = m_service->getResource( cs( "Good" ) );
    ASSERT_EQ( peek, good );
    EXPECT_TRUE( good->isCompile() );
    EXPECT_EQ( good, m_service->getResource( cs( "Good" ) ) );
    EXPECT_EQ( 2u, good->countReference() );
    // The second getResource counts the resource again but does not compile it again.
    EXPECT_EQ( 1, static_cast<TestResource *>(good)->compiles );

    ResourcesEnvironment::logger().clear();
    // A failed compile returns null, logs an error and leaves no count; the next call tries again,
    // so compiles reaches 2.
    EXPECT_EQ( nullptr, m_service->getResource( cs( "Broken" ) ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceManager::getResource: resource 'Broken' 'TestResource' is not compile!" ) );
    TestResource * broken = find( "Broken" );
    EXPECT_EQ( 0u, broken->countReference() );
    EXPECT_EQ( nullptr, m_service->getResource( cs( "Broken" ) ) );
    EXPECT_EQ( 2, broken->compiles );

    ResourcesEnvironment::logger().clear();
    EXPECT_EQ( nullptr, m_service->getResource( cs( "Missing" ) ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceManager::getResource: resource 'Missing' does not exist" ) );
    // A missing name looked up without a reference is logged at LM_MESSAGE only, never as an
    // error.
    EXPECT_EQ( nullptr, m_service->getResourceReference( cs( "Missing" ) ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_MESSAGE, "ResourceManager::getResourceReference: resource 'Missing' does not exist" ) );
    EXPECT_FALSE( ResourcesEnvironment::logger().contains( LM_ERROR, "getResourceReference: resource 'Missing'" ) );

    // The walk over the compile states sees each resource once, as itself.
    struct States
        : ResourceStateVisitor
    {
        void visit( const Resource * _resource ) override
        {
            seen.push_back( _resource );
        }

        std::vector<const Resource *> seen;
    } states;

    m_service->visitResourceStates( &states );
    // Creation order, and the same pointers that getResource and find returned.
    ASSERT_EQ( (std::vector<const Resource *>{good, broken}), states.seen );
    EXPECT_TRUE( states.seen[0]->isCompile() );
    EXPECT_FALSE( states.seen[1]->isCompile() );

    // finalize releases what is still compiled before the resources go back to their pools.
    TestResource::s_released = 0;
    // Both resources are destroyed, but only Good, still compiled and referenced, is released;
    // Broken never compiled.
    m_service->finalize();
    EXPECT_EQ( 2, TestResource::s_destroyed );
    EXPECT_EQ( 1, TestResource::s_released );
}

TEST_F( ResourceManagerTest, LockAndUnlock )
{
    ASSERT_NE( nullptr, m_service->createResource( cs( "Cat" ), cs( "Grp" ), cs( "Door" ), cs( "TestResource" ) ) );

    struct Step
    {
        const char * operation;
        const char * name;
        bool result;
        const char * message;
    };

    // A new resource starts unlocked. While it is locked, get and peek fail with errors but has
    // still finds it; after unlocking, get succeeds. Lock and unlock of a missing name return
    // false and log nothing.
    const Step steps[] = {
        {"unlock", "Door", false, "ResourceManager getResource: resource 'Door' is alredy UNLOCK!"},
        {"lock", "Door", true, nullptr},
        {"lock", "Door", false, "ResourceManager getResource: resource 'Door' is alredy LOCK!"},
        {"get", "Door", false, "ResourceManager::getResource: resource 'Door' is LOCK!"},
        {"peek", "Door", false, "ResourceManager::getResourceReference: resource 'Door' is LOCK!"},
        {"has", "Door", true, nullptr},
        {"unlock", "Door", true, nullptr},
        {"get", "Door", true, nullptr},
        {"lock", "Missing", false, nullptr},
        {"unlock", "Missing", false, nullptr},
    };

    for( const Step & step : steps )
    {
        ResourcesEnvironment::logger().clear();

        std::string operation = step.operation;
        bool result;
        if( operation == "lock" )
        {
            result = m_manager->lockResource( cs( step.name ) );
        }
        else if( operation == "unlock" )
        {
            result = m_manager->unlockResource( cs( step.name ) );
        }
        else if( operation == "get" )
        {
            result = m_service->getResource( cs( step.name ) ) != nullptr;
        }
        else if( operation == "peek" )
        {
            result = m_service->getResourceReference( cs( step.name ) ) != nullptr;
        }
        else
        {
            result = m_service->hasResource( cs( step.name ), nullptr );
        }

        EXPECT_EQ( step.result, result ) << operation << " " << step.name;

        if( step.message != nullptr )
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, step.message ) ) << step.message;
        }
        else
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().take().empty() ) << operation << " " << step.name;
        }
    }

    // The one successful get left one reference.
    EXPECT_EQ( 1u, find( "Door" )->countReference() );
}

TEST_F( ResourceManagerTest, Validation )
{
    const std::string dash( 70, '-' );

    // With no resources, validation succeeds and logs exactly the five lines of an empty frame.
    EXPECT_TRUE( m_service->validationResources() );

    std::vector<std::string> lines = ResourcesEnvironment::logger().take();
    const std::vector<std::string> empty = {
        "ResourceManager::loadResource validation resource begin (PLEASE WAIT):\n",
        dash + "\n",
        "\n",
        dash + "\n",
        "ResourceManager::loadResource validation resource complete!\n",
    };
    EXPECT_EQ( empty, lines );

    putBlock( "valid.bin", "<DataBlock Name=\"V\">" + record( "Fine", "f" ) + record( "Wrong", "invalid" ) + record( "AlsoFine", "a" ) + "</DataBlock>" );
    ASSERT_TRUE( load( "valid.bin" ) );

    EXPECT_TRUE( m_service->validResource( cs( "Fine" ) ) );
    EXPECT_FALSE( m_service->validResource( cs( "Wrong" ) ) );
    EXPECT_FALSE( m_service->validResource( cs( "Missing" ) ) );

    ResourcesEnvironment::logger().clear();
    // One invalid resource makes the whole validation false and is named in its own error line.
    EXPECT_FALSE( m_service->validationResources() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceManager::loadResource Wrong type [TestResource] invalid validation" ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_MESSAGE, std::string( 70, '=' ) ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_MESSAGE, "validation resource complete!" ) );
}

TEST_F( ResourceManagerTest, SecondResourceOfANameIsKeptButNotFound )
{
    // The second resource of a name is kept, visited, and listed in its own group, but looking up
    // by name always gives the first.
    ResourceReference * first = m_service->createResource( cs( "Cat" ), cs( "One" ), cs( "Same" ), cs( "TestResource" ) );
    ResourceReference * second = m_service->createResource( cs( "Cat" ), cs( "Two" ), cs( "Same" ), cs( "TestResourceOther" ) );
    ASSERT_NE( nullptr, first );
    ASSERT_NE( nullptr, second );
    ASSERT_NE( first, second );

    EXPECT_EQ( first, m_service->getResourceReference( cs( "Same" ) ) );
    EXPECT_EQ( (std::vector<std::string>{"Same", "Same"}), visitAll() );

    NameVisitor group;
    m_service->visitGroupResources( cs( "Cat" ), cs( "Two" ), &group );
    EXPECT_EQ( 1u, group.names.size() );

    m_service->finalize();
    // finalize destroys both resources, the unfindable one too.
    EXPECT_EQ( 2, TestResource::s_destroyed );
}

TEST_F( ResourceManagerTest, LoadsFromAZipPak )
{
    DovalineTest::ZipPakWriter writer;
    writer.add( "data/inner.bin", blockFile( "<DataBlock Name=\"Inner\">" + record( "Zipped", "z" ) + "</DataBlock>" ), 8 );
    writer.add( "data/outer.bin", blockFile( "<DataBlock Name=\"Outer\"><Include Path=\"data/inner.bin\"/>" + record( "Wrapper", "w" ) + "</DataBlock>" ), 0 );
    ASSERT_TRUE( ResourcesEnvironment::mountZip( "ZipPak", writer.build() ) );

    ASSERT_TRUE( m_service->loadResource( cs( "ZipPak" ), cs( "data/outer.bin" ) ) );

    TestResource * zipped = find( "Zipped" );
    ASSERT_NE( nullptr, zipped );
    // The category is the name the zip was mounted under.
    EXPECT_STREQ( "ZipPak", zipped->getCategory().c_str() );
    EXPECT_STREQ( "Inner", zipped->getGroup().c_str() );
    EXPECT_STREQ( "Outer", find( "Wrapper" )->getGroup().c_str() );

    // A path in the data block cannot leave its pak.
    writer.add( "data/escape.bin", blockFile( "<DataBlock Name=\"E\"><Include Path=\"../Pak/get.bin\"/>" + record( "Escaped", "e" ) + "</DataBlock>" ), 0 );
    ASSERT_TRUE( ResourcesEnvironment::mountZip( "ZipPak2", writer.build() ) );
    EXPECT_FALSE( m_service->loadResource( cs( "ZipPak2" ), cs( "data/escape.bin" ) ) );
    EXPECT_EQ( nullptr, find( "Escaped" ) );
}

TEST_F( ResourceManagerTest, NamesAreFoundAcrossGrowthSharedHashesOverridesAndRenames )
{
    // Two names of one hash: each lookup passes over the other's slot to its own.
    const char * const sharedHash[] = {"name794159", "name1827266"};
    // Both names must share a hash, or the test would prove nothing about shared slots.
    ASSERT_EQ( cs( sharedHash[0] ).hash(), cs( sharedHash[1] ).hash() );

    std::vector<ResourceReference *> firsts;
    std::size_t made = 0;

    // One of the shared-hash names is made first and the other last, so the index grows between
    // the two.
    ASSERT_NE( nullptr, m_service->createResource( cs( "PakA" ), cs( "Early" ), cs( sharedHash[0] ), cs( "TestResource" ) ) );
    ++made;

    // Enough names to grow the index several times; every tenth is declared again by a later
    // pak, whose resource is kept but not found by name.
    for( int index = 0; index != 1000; ++index )
    {
        char name[16];
        std::snprintf( name, sizeof( name ), "n%d", index );
        firsts.push_back( m_service->createResource( cs( "PakA" ), cs( "Main" ), cs( name ), cs( "TestResource" ) ) );
        ASSERT_NE( nullptr, firsts.back() );
        ++made;

        // Indexes 0, 10, ..., 990 give 100 duplicates in PakB's Patch group, so made ends at 1 +
        // 1000 + 100 + 1 = 1102.
        if( index % 10 == 0 )
        {
            ASSERT_NE( nullptr, m_service->createResource( cs( "PakB" ), cs( "Patch" ), cs( name ), cs( "TestResourceOther" ) ) );
            ++made;
        }
    }

    ASSERT_NE( nullptr, m_service->createResource( cs( "PakA" ), cs( "Late" ), cs( sharedHash[1] ), cs( "TestResource" ) ) );
    ++made;

    EXPECT_EQ( made, visitAll().size() );

    for( int index = 0; index != 1000; ++index )
    {
        char name[16];
        std::snprintf( name, sizeof( name ), "n%d", index );
        // Each name still gives the first resource made under it, and the m-names made nowhere are
        // not found.
        EXPECT_EQ( firsts[index], m_service->getResourceReference( cs( name ) ) ) << name;
        EXPECT_TRUE( m_service->validResourceType( cs( name ), cs( "TestResource" ) ) ) << name;

        std::snprintf( name, sizeof( name ), "m%d", index );
        EXPECT_FALSE( m_service->hasResource( cs( name ), nullptr ) ) << name;
    }

    for( const char * name : sharedHash )
    {
        ResourceReference * resource = m_service->getResourceReference( cs( name ) );
        ASSERT_NE( nullptr, resource ) << name;
        EXPECT_STREQ( name, resource->getName().c_str() );
    }

    NameVisitor patch;
    m_service->visitGroupResources( cs( "PakB" ), cs( "Patch" ), &patch );
    EXPECT_EQ( 100u, patch.names.size() );

    // A resource renamed after it was made is still found under the name it was made with.
    firsts[5]->setName( cs( "renamed" ) );
    // The index keeps the name the resource was made with; the new name finds nothing.
    EXPECT_EQ( firsts[5], m_service->getResourceReference( cs( "n5" ) ) );
    EXPECT_FALSE( m_service->hasResource( cs( "renamed" ), nullptr ) );

    // Everything goes at once, and the service starts over empty.
    m_service->finalize();
    EXPECT_EQ( static_cast<int>(made), TestResource::s_destroyed );
    EXPECT_FALSE( m_service->hasResource( cs( "n0" ), nullptr ) );
    EXPECT_FALSE( m_service->hasResource( cs( sharedHash[0] ), nullptr ) );

    // After finalize, a name can be used again, with another type.
    ResourceReference * again = m_service->createResource( cs( "PakA" ), cs( "Main" ), cs( "n0" ), cs( "TestResourceOther" ) );
    ASSERT_NE( nullptr, again );
    EXPECT_EQ( again, m_service->getResourceReference( cs( "n0" ) ) );
    EXPECT_TRUE( m_service->validResourceType( cs( "n0" ), cs( "TestResourceOther" ) ) );
}

TEST_F( ResourceManagerTest, ARenamedResourceIsFoundByItsFirstNameWhileTheEntriesMove )
{
    // The entry alone holds the name it was made with; a look-up through another holder of the
    // same text joins the two, and the entry copied as the entries grow may hold the other one.
    ResourceReference * renamed = m_service->createResource( cs( "PakA" ), cs( "Main" ), cs( "first" ), cs( "TestResource" ) );
    ASSERT_NE( nullptr, renamed );
    renamed->setName( cs( "second" ) );

    // This holder of "first" stays alive through the 200 creations below, while the index grows
    // and moves its entries.
    const tessel::const_string lookedUp = cs( "first" );
    EXPECT_EQ( renamed, m_service->getResourceReference( lookedUp ) );

    for( int index = 0; index != 200; ++index )
    {
        char name[16];
        std::snprintf( name, sizeof( name ), "r%d", index );
        ASSERT_NE( nullptr, m_service->createResource( cs( "PakA" ), cs( "Main" ), cs( name ), cs( "TestResource" ) ) );

        EXPECT_EQ( renamed, m_service->getResourceReference( cs( "first" ) ) ) << name;
        EXPECT_EQ( renamed, m_service->getResourceReference( lookedUp ) ) << name;
    }

    // The name given later is never indexed.
    EXPECT_FALSE( m_service->hasResource( cs( "second" ), nullptr ) );
}

TEST_F( ResourceManagerTest, EveryNameOfALargeBlockIsFoundWhateverItsLength )
{
    // More names than are hashed together, of one length and of mixed ones, two names of one
    // hash, and a name declared twice, whose first resource is the one found.
    std::vector<std::string> names;
    // resource00000 to resource00149, all of one length.
    for( int index = 0; index != 150; ++index )
    {
        char name[32];
        std::snprintf( name, sizeof( name ), "resource%05d", index );
        names.emplace_back( name );
    }

    const std::vector<std::string> mixed = {"a", "name794159", std::string( 70, 'q' ), "bc", "name1827266", "images/sprite.png"};
    // The six names of mixed length, among them the two of one hash, go in at position 62.
    names.insert( names.begin() + 62, mixed.begin(), mixed.end() );

    std::string xml = "<DataBlock Name=\"Many\">";
    for( const std::string & name : names )
    {
        xml += record( name.c_str(), ("first/" + name).c_str() );
    }
    // resource00007 is declared a second time with path "second"; find must still give the first
    // one, whose path is "first/resource00007".
    xml += record( "resource00007", "second" ) + "</DataBlock>";
    putBlock( "many.bin", xml );

    ASSERT_TRUE( load( "many.bin" ) );

    for( const std::string & name : names )
    {
        TestResource * resource = find( name.c_str() );
        ASSERT_NE( nullptr, resource ) << name;
        EXPECT_EQ( name, resource->getName().c_str() );
        EXPECT_EQ( "first/" + name, resource->path.c_str() );
    }

    // 156 names and the duplicate make 157 resources, all visited.
    EXPECT_EQ( names.size() + 1, visitAll().size() );
}

TEST_F( ResourceManagerTest, ABlockWhoseTypesTakeTurnsMakesEachRecordItsOwnType )
{
    const struct
    {
        const char * name;
        const char * type;
    } records[] = {
        {"First", "TestResource"},
        {"Second", "TestResourceOther"},
        {"Third", "TestResource"},
        {"Fourth", "TestResourceOther"},
        {"Fifth", "TestResourceOther"},
        {"Sixth", "TestResource"},
    };

    std::string xml = "<DataBlock Name=\"Mix\">";
    for( const auto & item : records )
    {
        xml += record( item.name, item.name, item.type );
    }
    putBlock( "mix.bin", xml + "</DataBlock>" );

    // Each resource is made by its own type's generator, which counts it as in use.
    const tessel::const_string & category = Helper::getService<Consts>( ResourcesEnvironment::provider() )->c_Resource;
    PrototypeGeneratorInterfacePtr generators[2];
    ASSERT_TRUE( ResourcesEnvironment::prototypes()->hasPrototype( category, cs( "TestResource" ), generators[0] ) );
    ASSERT_TRUE( ResourcesEnvironment::prototypes()->hasPrototype( category, cs( "TestResourceOther" ), generators[1] ) );
    // Counts taken before the load, so the check below sees only what this block made.
    const std::uint32_t before[2] = {generators[0]->count(), generators[1]->count()};

    ASSERT_TRUE( load( "mix.bin" ) );

    // Three of the records are TestResource and three are TestResourceOther, so each generator
    // counts three more.
    EXPECT_EQ( before[0] + 3, generators[0]->count() );
    EXPECT_EQ( before[1] + 3, generators[1]->count() );

    for( const auto & item : records )
    {
        TestResource * resource = find( item.name );
        ASSERT_NE( nullptr, resource ) << item.name;
        EXPECT_STREQ( item.type, resource->getType().c_str() ) << item.name;
        EXPECT_STREQ( item.name, resource->path.c_str() ) << item.name;
    }
}

// A name's holder count rises while the service holds an entry for it and returns to its earlier
// value at the end, whether finalize ended the resources or the caller did.
TEST( ResourceManagerEnd, EntriesGiveBackTheirNamesOnceWhetherFinalizedOrNot )
{
    registerTypes();

    // Entries that moved as the entries grew still hold each name once; the resources go back
    // through finalize, or are the caller's to end when the service goes without it.
    for( const bool finalized : {true, false} )
    {
        const tessel::const_string name = cs( finalized == true ? "EndFinalized" : "EndDestroyed" );
        tessel::const_string_holder * holder = name.holder();
        const std::uint32_t before = holder->count();

        ResourceServiceInterface * service = nullptr;
        ASSERT_TRUE( serviceCreateResourceService( &service ) );
        service->setServiceProvider( ResourcesEnvironment::provider() );
        ASSERT_TRUE( service->initialize() );

        std::vector<ResourceReference *> made;
        made.push_back( service->createResource( cs( "PakA" ), cs( "Main" ), name, cs( "TestResource" ) ) );
        // 100 more names make the entries grow and move after the first one is made.
        for( int index = 0; index != 100; ++index )
        {
            char other[16];
            std::snprintf( other, sizeof( other ), "end%d", index );
            made.push_back( service->createResource( cs( "PakA" ), cs( "Main" ), cs( other ), cs( "TestResource" ) ) );
            ASSERT_NE( nullptr, made.back() );
        }

        ASSERT_NE( nullptr, made.front() );
        EXPECT_EQ( made.front(), service->getResourceReference( name ) ) << finalized;
        EXPECT_GT( holder->count(), before ) << finalized;

        if( finalized == true )
        {
            service->finalize();
        }

        serviceDestroyResourceService( service );

        // Without finalize the resources outlive the service; each is released and then destroyed
        // by the caller.
        if( finalized == false )
        {
            for( ResourceReference * resource : made )
            {
                resource->release();
                resource->destroy();
            }
        }

        EXPECT_EQ( before, holder->count() ) << finalized;
    }
}

TEST( ResourceManagerEnd, ABlocksCategoryAndGroupOutliveTheServiceAndBalanceTheirCounts )
{
    registerTypes();

    putBlock( "lent_a.bin", "<DataBlock Name=\"Lent\">" + record( "LentA", "a.bin" ) + record( "LentB", "b.bin" ) + record( "LentC", "c.bin" ) + "</DataBlock>" );
    putBlock( "lent_b.bin", "<DataBlock Name=\"Lent\">" + record( "LentD", "d.bin" ) + "</DataBlock>" );

    const tessel::const_string & pak = ResourcesEnvironment::pak();
    // The count is read from the holder that owns the pak string.
    tessel::const_string_holder * pakHolder = pak.holder()->owner();

    // The resources are ended by finalize, or by the caller after the service went without it,
    // in creation order or the other way; one is given other names while the service has it.
    const struct
    {
        bool finalized;
        bool reversed;
        bool renamed;
    } cases[] = {
        {true, false, false},
        {true, false, true},
        {false, false, false},
        {false, true, true},
    };

    const char * names[] = {"LentA", "LentB", "LentC", "LentD"};

    for( const auto & item : cases )
    {
        // Read anew for each case, so each case must return the count to its own starting value.
        const std::uint32_t before = pakHolder->count();

        ResourceServiceInterface * service = nullptr;
        ASSERT_TRUE( serviceCreateResourceService( &service ) );
        service->setServiceProvider( ResourcesEnvironment::provider() );
        ASSERT_TRUE( service->initialize() );

        // Both blocks share the group name "Lent", across two loads.
        ASSERT_TRUE( service->loadResource( pak, cs( "lent_a.bin" ) ) );
        ASSERT_TRUE( service->loadResource( pak, cs( "lent_b.bin" ) ) );

        std::vector<ResourceReference *> made;
        for( const char * name : names )
        {
            ResourceReference * resource = nullptr;
            ASSERT_TRUE( service->hasResource( cs( name ), &resource ) ) << name;
            made.push_back( resource );
        }

        if( item.renamed == true )
        {
            // The second resource gets another category and group while the service still has it.
            made[1]->setCategory( cs( "LentElsewhere" ) );
            made[1]->setGroup( cs( "LentOther" ) );
        }

        if( item.finalized == true )
        {
            service->finalize();
        }

        serviceDestroyResourceService( service );

        if( item.finalized == false )
        {
            for( std::size_t index = 0; index != made.size(); ++index )
            {
                const bool renamed = item.renamed == true && index == 1;

                // After the service is destroyed without finalize, the resources still report
                // their category and group, the changed ones included.
                EXPECT_STREQ( renamed == true ? "LentElsewhere" : "Pak", made[index]->getCategory().c_str() ) << index;
                EXPECT_STREQ( renamed == true ? "LentOther" : "Lent", made[index]->getGroup().c_str() ) << index;
            }

            if( item.reversed == true )
            {
                // Ending the resources in reverse order must balance the counts just as creation
                // order does.
                std::reverse( made.begin(), made.end() );
            }

            for( ResourceReference * resource : made )
            {
                resource->release();
                resource->destroy();
            }
        }

        // Every case returns the pak holder's count to where it started.
        EXPECT_EQ( before, pakHolder->count() ) << item.finalized << item.reversed << item.renamed;
    }
}
