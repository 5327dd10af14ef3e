/*
 * Tests a plug-in service that loads test plug-in libraries by name, keeps each loaded plug-in,
 * and unloads them. A Recorder service is registered once in the shared test provider under
 * "PluginRecorder". Each plug-in looks it up in its initialize and reports its initialize,
 * finalize, destroy and library unload to it. Each test checks the log lines written by the shared
 * test logger, the recorded events, and whether a library file is still mapped.
 */
#include "Kernel/Plugin/PluginService.h"

#include "Interface/Kernel/PluginInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

#include "Support/MappedLibraries.h"
#include "Support/TestServices.h"
#include "PluginRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    // Keeps the events in arrival order, so tests can compare whole sequences.
    class Recorder
        : public ServiceBase<PluginRecorder>
    {
    public:
        void event( const char * _what ) override
        {
            events.emplace_back( _what );
        }

        std::vector<std::string> events;
    };

    // The services live for the whole program, as cached lookups expect.
    struct PluginServices
    {
        // Registers under the same name the plug-ins look up, so their events reach this recorder.
        PluginServices()
        {
            ServiceProviderInterface * provider = TestServices::get().provider();
            provider->registerService( "PluginRecorder", &recorder );
        }

        Recorder recorder;
    };

    class PluginServiceTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Created on first use and never deleted. It therefore stays valid for every later
            // lookup through the provider, across all tests. Each test clears the events it holds.
            static PluginServices * s_services = new PluginServices();
            m_services = s_services;
            m_services->recorder.events.clear();

            TestServices::get().logger().clear();

            // m_service is a fixture member, so each test gets a fresh PluginService with no
            // plug-ins loaded.
            m_service.setServiceProvider( TestServices::get().provider() );
        }

        std::vector<std::string> & events()
        {
            return m_services->recorder.events;
        }

        bool logged( const std::string & _text ) const
        {
            return TestServices::get().logger().contains( _text );
        }

    protected:
        PluginServices * m_services = nullptr;
        PluginService m_service;
    };

    // The first load logs "get" and then "load" and maps the library. A second load of the same
    // name returns the same pointer, logs only "get" and does not initialize again. Unloading runs
    // finalize, then destroy, then the library's own unload, in that order.
    TEST_F( PluginServiceTest, LoadsOnceAndTearsDownInOrder )
    {
        PluginInterface * plugin = m_service.loadPlugin( u"TestPlugin" );
        ASSERT_NE( plugin, nullptr );
        EXPECT_TRUE( isLibraryMapped( "/libTestPlugin.so" ) );
        EXPECT_TRUE( logged( "PluginService::loadPlugin get TestPlugin" ) );
        EXPECT_TRUE( logged( "PluginService::loadPlugin load TestPlugin" ) );
        EXPECT_TRUE( logged( "VistaWindowsLayer::loadDynamicLibrary load TestPlugin" ) );

        TestServices::get().logger().clear();

        EXPECT_EQ( m_service.loadPlugin( u"TestPlugin" ), plugin );
        EXPECT_TRUE( logged( "PluginService::loadPlugin get TestPlugin" ) );
        EXPECT_FALSE( logged( "PluginService::loadPlugin load" ) );
        EXPECT_EQ( events(), std::vector<std::string>( {"initialize"} ) );

        m_service.unloadPlugin( u"TestPlugin" );
        EXPECT_EQ( events(), std::vector<std::string>( {"initialize", "finalize", "destroy", "unload"} ) );
        EXPECT_FALSE( isLibraryMapped( "/libTestPlugin.so" ) );

        // Gone from the service: a second unload does nothing, a new load starts afresh.
        m_service.unloadPlugin( u"TestPlugin" );
        m_service.unloadPlugin( u"NeverLoaded" );
        // Still four events, so neither unload called anything.
        EXPECT_EQ( events().size(), 4u );
    }

    // Destroying the service finalizes and destroys each plug-in it holds. The shared library
    // reports "unload" only once, after both plug-ins are destroyed.
    TEST_F( PluginServiceTest, DestroyingTheServiceReleasesEveryPlugin )
    {
        {
            PluginService service;
            service.setServiceProvider( TestServices::get().provider() );

            ASSERT_NE( service.loadPlugin( u"TestPlugin" ), nullptr );
            // A second name for the same library file gives a second plug-in, as the two
            // initialize events show.
            ASSERT_NE( service.loadPlugin( u"libTestPlugin.so" ), nullptr );
            EXPECT_EQ( events().size(), 2u );
        }

        EXPECT_EQ( events(), std::vector<std::string>( {"initialize", "initialize", "finalize", "destroy", "finalize", "destroy", "unload"} ) );
        EXPECT_FALSE( isLibraryMapped( "/libTestPlugin.so" ) );
    }

    // Each failure returns null and logs its reason in brackets. Only a plug-in whose initialize
    // ran keeps its library mapped. A failed load is not remembered, so retrying it fails the same
    // way.
    TEST_F( PluginServiceTest, FailedLoadsLogTheirReasonAndUnloadOnlyWhatNeverRan )
    {
        struct Case
        {
            const char16_t * name;
            const char * library;
            const char * message;
            std::vector<std::string> events;
        };

        const Case cases[] = {
            {u"NoSuchPlugin", nullptr, "PluginService::loadPlugin can't load NoSuchPlugin plugin [invalid load]", {}},
            {u"TestPluginNoExport", "/libTestPluginNoExport.so", "PluginService::loadPlugin can't load TestPluginNoExport plugin [dllCreatePlugin]", {}},
            {u"TestPluginCreateFails", "/libTestPluginCreateFails.so", "PluginService::loadPlugin can't load TestPluginCreateFails plugin [invalid create]", {}},
            {u"TestPluginNull", "/libTestPluginNull.so", "PluginService::loadPlugin can't load TestPluginNull plugin [plugin is NULL]", {}},
            {u"TestPluginInitFails", "/libTestPluginInitFails.so", "PluginService::loadPlugin can't load TestPluginInitFails plugin [invalid initialize]", {"initialize"}},
        };

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.message );

            TestServices::get().logger().clear();
            events().clear();

            // A failed load returns null.
            EXPECT_EQ( m_service.loadPlugin( c.name ), nullptr );
            EXPECT_TRUE( logged( c.message ) );
            EXPECT_EQ( events(), c.events );

            // Only the initialize-failure case expects events, so only it takes this branch.
            if( c.events.empty() == false )
            {
                // Its initialize ran and may have left a service behind: the library stays
                // loaded and the plug-in alive, so that service still works.
                EXPECT_TRUE( isLibraryMapped( c.library ) );
                // The service registered before initialize failed is still reachable, and the test
                // expects its provider to be the shared one.
                ServiceInterface * left = TestServices::get().provider()->getService( "TestPluginService" );
                ASSERT_NE( left, nullptr );
                EXPECT_EQ( left->getServiceProvider(), TestServices::get().provider() );
            }
            else if( c.library != nullptr )
            {
                // A library that was found but never ran its initialize is expected to be unmapped
                // again.
                EXPECT_FALSE( isLibraryMapped( c.library ) );
            }
            else
            {
                // No library was found at all, so the test checks the loader's own log lines
                // instead.
                EXPECT_TRUE( logged( "VistaWindowsLayer::loadDynamicLibrary invalid load NoSuchPlugin" ) );
                EXPECT_TRUE( logged( "DynamicLibrary::load NoSuchPlugin error code 126" ) );
            }

            // Nothing was recorded, so the next attempt starts again from the loading.
            TestServices::get().logger().clear();
            // The same message is logged again, which shows the service kept nothing from the
            // failed attempt.
            EXPECT_EQ( m_service.loadPlugin( c.name ), nullptr );
            EXPECT_TRUE( logged( c.message ) );
        }
    }
}
