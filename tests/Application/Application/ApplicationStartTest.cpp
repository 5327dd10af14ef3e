/*
 * Starts a real Application on the codec test environment's service provider. The game.ini text
 * comes from the in-memory file group, and a config service is built over it. The test then checks
 * what initialize produced: the services it registers, the order of its log steps, the flags
 * parsed from the option string, the project and game keys, and the aspect viewport table. The
 * same provider also serves the prototype and codec lookups, and finalize must remove every
 * service that initialize added.
 */
#include "Application/Application/Application.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Support/TestServices.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/MemoryFileGroup.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Names that initialize registers on the provider and finalize removes; the test checks
        // this list both ways.
        const char * const s_applicationServices[] = {
            "Consts", "PrototypeService", "NodeService", "LoaderService", "ResourceService", "TextService", "Watchdog", "Graveyard"
        };

        // The application with the fields the tests look at open.
        class OpenApplication
            : public Application
        {
        public:
            using Application::findBestAspectViewport_;

            // Accessors over protected fields so the test can read the parsed command-line flags
            // without a public getter.
            bool developmentMode() const { return m_developmentMode; }
            bool resourceCheck() const { return m_resourceCheck; }
            bool resourceCheckCritical() const { return m_resourceCheckCritical; }
            bool particles() const { return m_particlesEnabled; }
            bool noFullscreen() const { return m_nofullscreen; }
        };

        TEST( ApplicationStartTest, StartUpBuildsItsServicesAndReadsTheGamesKeysAndTearDownLeavesNothing )
        {
            ServiceProviderInterface * provider = DovalineTest::CodecsEnvironment::provider();

            // Placed in the in-memory file group before the config service reads it, so the key
            // lookups during initialize resolve against this text.
            DovalineTest::MemoryFileGroup::files()["game.ini"] =
                "[Project]\nCompany = Lantern Works\nName = Lantern\nPlatform = LINUX\nCodename = lantern\nVersion = 7\n"
                "[Game]\nContentResolution = 800 600\nFixedContentResolution = 0\n"
                "AspectRatioViewport = 800 600 0 0 800 600\nAspectRatioViewport = 1600 1200 0 0 1024 768\nAspectRatioViewport = 16 9 0 0 1280 720\n";

            ConfigServiceInterface * config = TestServices::get().add<ConfigServiceInterface>( &serviceCreateConfigService );
            // The config must be loaded before initialize, which reads the Project and Game keys
            // from it.
            ASSERT_TRUE( config->loadConfig( tessel::const_string::none(), DovalineTest::CodecsEnvironment::cs( "game.ini" ) ) );

            OpenApplication application;
            application.setServiceProvider( provider );

            // Cleared so the step list below sees only lines written by initialize.
            TestServices::get().logger().clear();
            ASSERT_TRUE( application.initialize( " -devmode -noresourcecheckcritical -nofullscreen " ) );

            for( const char * name : s_applicationServices )
            {
                EXPECT_TRUE( provider->hasService( name ) ) << name;
            }

            std::vector<std::string> steps = {
                "Inititalizing PrototypeManager...", "Creating Object Factory...", "Initializing Loader Engine...", "Initializing Resource Manager...",
                "initialize Scene Manager...", "initialize Text Manager...", "Inititalizing Watchdog...", "Inititalizing Graveyard..."};

            // A log line matches a step only with its trailing newline, and other lines are
            // ignored. So logged keeps the steps in the order they were written, and the
            // comparison fails if one is missing, repeated or out of order.
            std::vector<std::string> logged;
            for( const std::string & line : TestServices::get().logger().take() )
            {
                for( const std::string & step : steps )
                {
                    if( line == step + "\n" )
                    {
                        logged.push_back( step );
                    }
                }
            }

            EXPECT_EQ( logged, steps );

            // Only the options as whole words count.
            EXPECT_FALSE( application.developmentMode() );
            EXPECT_TRUE( application.resourceCheck() );
            EXPECT_FALSE( application.resourceCheckCritical() );
            EXPECT_TRUE( application.particles() );
            EXPECT_TRUE( application.noFullscreen() );

            EXPECT_EQ( application.getProjectName(), u"Lantern" );
            EXPECT_EQ( application.getCompanyName(), u"Lantern Works" );
            EXPECT_EQ( application.getPlatformName(), "LINUX" );
            EXPECT_EQ( application.getProjectCodename(), "lantern" );
            EXPECT_EQ( application.getProjectVersion(), 7u );
            EXPECT_EQ( application.getContentResolution().getWidth(), 800u );
            EXPECT_FALSE( application.getFixedContentResolution() );

            // 800 x 600 and 1600 x 1200 share one entry; the later one's viewport stays.
            float aspect = 0.f;
            Viewport viewport;
            // 1.5 falls between 4:3 and 16:9, so the 4:3 entry answers, and its stored viewport is
            // the 1024 x 768 one.
            ASSERT_TRUE( application.findBestAspectViewport_( 1.5f, aspect, viewport ) );
            EXPECT_FLOAT_EQ( aspect, 800.f / 600.f );
            EXPECT_EQ( viewport.end.x, 1024.f );
            EXPECT_EQ( viewport.end.y, 768.f );

            // A plain scene through the category "Scene" and the empty prototype; named scenes
            // come from the game's scripts.
            PrototypeServiceInterface * prototypes = Helper::getService<PrototypeServiceInterface>( provider );
            Factorable * scene = prototypes->generatePrototype( DovalineTest::CodecsEnvironment::cs( "Scene" ), tessel::const_string::none() );
            ASSERT_NE( scene, nullptr );
            scene->destroy();

            CodecServiceInterface * codecs = Helper::getService<CodecServiceInterface>( provider );
            // A decoder by this name is found while the application's services are up.
            EXPECT_NE( codecs->createDecoder( DovalineTest::CodecsEnvironment::cs( "memoryImage" ) ), nullptr );

            // Tears down in place; the checks after it use the same provider and codec service
            // obtained before it.
            application.finalize();

            for( const char * name : s_applicationServices )
            {
                EXPECT_FALSE( provider->hasService( name ) ) << name;
            }

            TestServices::get().logger().clear();
            EXPECT_EQ( codecs->createDecoder( DovalineTest::CodecsEnvironment::cs( "archiveImage" ) ), nullptr );
        }
    }
}
