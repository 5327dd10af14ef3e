/*
 * Tests that a Pak reads its compiled description on load() and hands its contents to the script,
 * text and resource services on apply(). Descriptions are compiled from XML, then either zipped
 * into MemoryFileGroup or placed with ResourcesEnvironment::putFile. Fake script and text services
 * append each request to the shared s_calls() log, so the tests can check both which calls were
 * made and their order. The services are created once, on first use, by s_services(). SetUp clears
 * the log and the logger before each test, and TearDown finalizes the resource service.
 */
#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"

#include "Support/Codecs/MemoryFileGroup.h"
#include "Support/Codecs/ZipPakWriter.h"

#include "Resources/Pak/Pak.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"
#include "Resources/ResourceReference/ResourceReference.h"

#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"

#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Kernel/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using DovalineTest::ResourcesEnvironment;
using namespace Tavik;

namespace
{
    tessel::const_string cs( const char * _text )
    {
        return ResourcesEnvironment::cs( _text );
    }

    // What the pack asked of the script and text services, in call order.
    std::vector<std::string> & s_calls()
    {
        // This is a function-local static, so all fakes and tests share one log, and nothing
        // clears it except the explicit clear() calls in SetUp, in the tests and in each failure
        // case.
        static std::vector<std::string> calls;

        return calls;
    }

    // Records what the paks hand the script service.
    class RecordingScriptService
        : public TestScriptService
    {
    public:
        void addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules ) override
        {
            // Each pack adds "[path|module|initializer]". A Scripts entry with only a Path
            // therefore prints as "[scripts/||]", and a pak with no Scripts records just "modules
            // <pak>".
            std::string call = std::string( "modules " ) + _pak.c_str();
            for( const ScriptModulePack & pack : _modules )
            {
                call += std::string( " [" ) + pack.path.c_str() + "|" + pack.module.c_str() + "|" + pack.initializer.c_str() + "]";
            }

            s_calls().push_back( call );
        }

        ScriptObject * wrap( const tessel::const_string & _type, Scriptable * _scriptable ) override
        {
            (void)_type;
            (void)_scriptable;

            return nullptr;
        }
    };

    // Fails any file named "bad.txt".
    class TestTextService
        : public ServiceBase<TextServiceInterface>
    {
    public:
        // Logs "text <locale> <pak> <path>" and succeeds unless the path equals "bad.txt", which
        // lets a test make apply() fail at the text stage.
        bool loadResource( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) override
        {
            s_calls().push_back( std::string( "text " ) + _locale.c_str() + " " + _pakName.c_str() + " " + _path.c_str() );

            return _path != "bad.txt";
        }

        // Works the same way as loadResource but logs "fonts". The "font refused" case depends on
        // its false result.
        bool loadFonts( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) override
        {
            s_calls().push_back( std::string( "fonts " ) + _locale.c_str() + " " + _pakName.c_str() + " " + _path.c_str() );

            return _path != "bad.txt";
        }

        // The remaining overrides are inert, because these tests only exercise loading of fonts
        // and text files.
        bool initialize() override { return true; }
        void finalize() override {}
        bool existText( const tessel::const_string &, const TextEntryInterface ** ) const override { return false; }
        const TextEntryInterface * getTextEntry( const tessel::const_string & ) const override { return nullptr; }
        bool existFont( const tessel::const_string &, TextFontInterfacePtr & ) const override { return false; }
        TextFontInterfacePtr getFont( const tessel::const_string & ) override { return nullptr; }
        void releaseFont( const TextFontInterfacePtr & ) override {}
        void visitFonts( VisitorTextFontInterface * ) override {}
        const tessel::const_string & getDefaultFontName() const override { return tessel::const_string::none(); }
        bool validate() override { return true; }
    };

    // Registered under the name "PakResource", so a ResourceFile with Type="PakResource" in a data
    // block can be instantiated.
    class PakResource
        : public ResourceReference
    {
    public:
        void accept( ResourceVisitor * _visitor ) override
        {
            _visitor->visit( this );
        }
    };

    // Factory with the signature that TestServices::add takes. It allocates a T and always reports
    // success.
    template<class T, class I>
    bool s_create( I ** _service )
    {
        *_service = new T();

        return true;
    }

    ResourceServiceInterface * s_services()
    {
        // Static, so the prototype registration and service creation below run only on the first
        // call. Later calls return the same pointer.
        static ResourceServiceInterface * resources = nullptr;

        if( resources == nullptr )
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = ResourcesEnvironment::provider();

            // The prototype is registered before the resource service is created, and the fakes
            // are added before it as well.
            ResourcesEnvironment::prototypes()->addPrototype( Helper::getService<Consts>( provider )->c_Resource, cs( "PakResource" ), new ResourcePrototypeGenerator<PakResource, 8>( provider ) );

            services.add<ScriptServiceInterface>( &s_create<RecordingScriptService, ScriptServiceInterface> );
            services.add<TextServiceInterface>( &s_create<TestTextService, TextServiceInterface> );
            resources = services.add<ResourceServiceInterface>( &serviceCreateResourceService );
            resources->initialize();
        }

        return resources;
    }

    // Compiles an XML description into the binary form a Pak reads. If compilation fails, the test
    // is marked failed with the compiler's error, and whatever is in file is returned.
    std::string compile( const std::string & _xml )
    {
        VellumWriter::DescriptionCompiler compiler;

        std::string file;
        EXPECT_TRUE( compiler.compileFile( _xml, file ) ) << compiler.getError();

        return file;
    }

    // Fixes the locale to "en", the platform to "linux" and preload to true. The caller supplies
    // name, type, description and path.
    PakPtr makePak( const char * _name, const char * _type, const char * _description, const char * _path )
    {
        PakPtr pak = new FactorableUnique<Pak>();
        pak->setup( ResourcesEnvironment::provider(), cs( _name ), cs( _type ), cs( "en" ), cs( "linux" ), cs( _description ), cs( _path ), true );

        return pak;
    }

    class PakTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The services are created on the first test only. Clearing the log and logger
            // afterwards means each test sees only its own calls and errors.
            m_resources = s_services();
            s_calls().clear();
            ResourcesEnvironment::logger().clear();
        }

        void TearDown() override
        {
            m_resources->finalize();
        }

        ResourceServiceInterface * m_resources = nullptr;
    };
}

TEST_F( PakTest, LoadsItsDescriptionAndAppliesResourcesFontsThenTexts )
{
    DovalineTest::ZipPakWriter writer;
    writer.add( "pak.bin", compile(
        "<Pak>"
        "<Scripts Path=\"scripts/\"/>"
        "<Scripts Path=\"more/\" Module=\"Game\" Initializer=\"onStart\"/>"
        "<Fonts Path=\"fonts.ini\"/>"
        "<Resources><Resource Path=\"blocks/a.bin\"/><Resource Path=\"blocks/b.bin\"/></Resources>"
        "<Texts><Text Path=\"texts/one.xml\"/></Texts>"
        "<Texts><Text Path=\"texts/two.xml\"/></Texts>"
        "</Pak>" ), 8 );
    writer.add( "blocks/a.bin", compile( "<DataBlock Name=\"A\"><ResourceFile Name=\"Alpha\" Type=\"PakResource\" Path=\"a\"/></DataBlock>" ), 0 );
    writer.add( "blocks/b.bin", compile( "<DataBlock Name=\"B\"><ResourceFile Name=\"Beta\" Type=\"PakResource\" Path=\"b\"/></DataBlock>" ), 8 );
    // Storing the archive under "Game.zip" makes it reachable through the path passed to makePak
    // below.
    DovalineTest::MemoryFileGroup::files()["Game.zip"] = writer.build();

    PakPtr pak = makePak( "GamePak", "zip", "pak.bin", "Game.zip" );
    EXPECT_STREQ( "GamePak", pak->getName().c_str() );
    EXPECT_STREQ( "en", pak->getLocale().c_str() );
    EXPECT_STREQ( "linux", pak->getPlatform().c_str() );
    EXPECT_TRUE( pak->isPreload() );

    // load() only registers script modules: one "modules" call carries both Scripts entries in
    // file order. The two Resource paths are recorded but not yet loaded.
    ASSERT_TRUE( pak->load() );

    EXPECT_EQ( 2u, pak->getResourcePaths().size() );
    EXPECT_EQ( (std::vector<std::string>{"modules GamePak [scripts/||] [more/|Game|onStart]"}), s_calls() );
    // Cleared so that the following check covers only apply()'s calls.
    s_calls().clear();

    ASSERT_TRUE( pak->apply() );

    // Resource loading leaves no entry in the log; it is verified below through the resource
    // service. Fonts come first, then one text call per Texts element in document order.
    const std::vector<std::string> expected = {
        "fonts en GamePak fonts.ini",
        "text en GamePak texts/one.xml",
        "text en GamePak texts/two.xml",
    };
    EXPECT_EQ( expected, s_calls() );

    ResourceReference * alpha = m_resources->getResourceReference( cs( "Alpha" ) );
    ASSERT_NE( nullptr, alpha );
    // The category is the pak name and the group is the DataBlock name, so Alpha from blocks/a.bin
    // gets "GamePak" and "A".
    EXPECT_STREQ( "GamePak", alpha->getCategory().c_str() );
    EXPECT_STREQ( "A", alpha->getGroup().c_str() );
    EXPECT_NE( nullptr, m_resources->getResourceReference( cs( "Beta" ) ) );
}

TEST_F( PakTest, LoadAndApplyFailures )
{
    // desc.bin names missing.bin, which never exists, and fonts.bin names a font file that
    // TestTextService refuses.
    ResourcesEnvironment::putFile( "desc.bin", compile(
        "<Pak><Fonts Path=\"fonts.ini\"/><Resources><Resource Path=\"missing.bin\"/></Resources><Texts><Text Path=\"t.xml\"/></Texts></Pak>" ) );
    ResourcesEnvironment::putFile( "fonts.bin", compile( "<Pak><Fonts Path=\"bad.txt\"/><Texts><Text Path=\"t.xml\"/></Texts></Pak>" ) );

    struct Case
    {
        const char * title;
        const char * name;
        const char * type;
        const char * description;
        const char * path;
        bool load;
        bool apply;
        const char * message;
        std::vector<std::string> calls;
    };

    // A null message skips the log check. apply is only compared when load succeeds.
    const Case cases[] = {
        {"mount refused", "Nowhere", "nope", "desc.bin", "nowhere.zip", false, false, "ResourcePak::load failed to mount pak 'Nowhere' path 'nowhere.zip'", {}},
        {"description missing", "Pak", "memory", "absent.bin", "", false, false, "ResourcePak::load Invalid resource file ':Pak' 'absent.bin'", {}},
        {"no description", "Pak", "memory", "", "", true, true, nullptr, {}},
        // Not mounted: the description comes from the group of its name.
        {"data block missing", "Pak", "memory", "desc.bin", "", true, false, "ResourceManager::loadResource: resource 'Pak:missing.bin' not found", {"modules Pak"}},
        {"font refused", "Pak", "memory", "fonts.bin", "", true, false, nullptr, {"modules Pak", "fonts en Pak bad.txt"}},
    };

    for( const Case & item : cases )
    {
        s_calls().clear();
        ResourcesEnvironment::logger().clear();

        PakPtr pak = makePak( item.name, item.type, item.description, item.path );

        bool loaded = pak->load();
        EXPECT_EQ( item.load, loaded ) << item.title;

        // When load fails, apply() is not called, and the case's apply value goes unchecked.
        if( loaded == true )
        {
            EXPECT_EQ( item.apply, pak->apply() ) << item.title;
        }

        if( item.message != nullptr )
        {
            // Only checks that a matching LM_ERROR entry exists; other log lines are allowed.
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, item.message ) ) << item.title;
        }

        EXPECT_EQ( item.calls, s_calls() ) << item.title;
    }
}
