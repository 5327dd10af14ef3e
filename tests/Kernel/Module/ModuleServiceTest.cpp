/*
 * Tests a module service that builds modules from factories registered by name, runs them, ticks
 * and renders them, stops them and releases them. Every TestModule writes each call it receives
 * into the shared s_events log. Each test clears the log and then compares it with the exact
 * sequence it expects, so both the order and the absence of calls are checked. A TestModule's
 * initialize fails when its name starts with "Refuse". OtherModule logs "other" instead, which
 * shows which of two factories built a module.
 */
#include "Kernel/Module/ModuleFactory.h"
#include "Kernel/Module/ModuleService.h"

#include "Support/Foundation/ConstStringTestHolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    // Shared by every module and every test. SetUp clears it, so a test sees only its own calls.
    std::vector<std::string> s_events;

    tessel::const_string s_string( const char * _text )
    {
        return ConstStringTestHolder::make( _text );
    }

    // Reports what happens to it; a module named "Refuse..." fails its initialize.
    class TestModule
        : public ModuleInterface
    {
    public:
        // Logging "end" here, apart from finalize, lets tests tell a module that was finalized and
        // then released from one that was only released.
        ~TestModule() override
        {
            s_events.push_back( std::string( "end " ) + m_name.c_str() );
        }

        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override
        {
            m_serviceProvider = _serviceProvider;
        }

        ServiceProviderInterface * getServiceProvider() const override
        {
            return m_serviceProvider;
        }

        bool initialize() override
        {
            s_events.push_back( std::string( "initialize " ) + m_name.c_str() );

            // compare(0, 6, "Refuse") returns 0 only when the name starts with "Refuse". For
            // example, "RefuseModule" yields false and "Kept" yields true.
            return std::string( m_name.c_str() ).compare( 0, 6, "Refuse" ) != 0;
        }

        void finalize() override
        {
            s_events.push_back( std::string( "finalize " ) + m_name.c_str() );
        }

        void setName( const tessel::const_string & _name ) override
        {
            m_name = _name;
        }

        const tessel::const_string & getName() const override
        {
            return m_name;
        }

        void update( float _current, float _timing ) override
        {
            // The values are cast to int so they print as "10" and "2" rather than
            // std::to_string's six-decimal float form.
            s_events.push_back( std::string( "update " ) + m_name.c_str() + " " + std::to_string( static_cast<int>(_current) ) + " " + std::to_string( static_cast<int>(_timing) ) );
        }

        void render( const RenderViewportInterface *, const RenderCameraInterface *, std::uint32_t _debugMask ) override
        {
            s_events.push_back( std::string( "render " ) + m_name.c_str() + " " + std::to_string( _debugMask ) );
        }

    private:
        ServiceProviderInterface * m_serviceProvider = nullptr;
        tessel::const_string m_name;
    };

    // Inherits everything else from TestModule, so its update, render and "end" entries look the
    // same; only the initialize entry differs.
    class OtherModule
        : public TestModule
    {
    public:
        bool initialize() override
        {
            s_events.push_back( "other" );

            return true;
        }
    };

    class ModuleServiceTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_events.clear();
        }

        // Registers a freshly allocated ModuleFactory<T> under _name and gives the factory that
        // same name.
        template<class T>
        void registerFactory( ModuleService & _service, const char * _name )
        {
            _service.registerModule( s_string( _name ), new ModuleFactory<T>( nullptr, s_string( _name ) ) );
        }
    };

    // A name runs only once: a second run of the same name returns false, and so does a name with
    // no factory. Update and render reach the modules in the order they were run, not the order
    // they were registered. ModuleAreaOfInterest was registered second but run first, so it comes
    // first.
    TEST_F( ModuleServiceTest, ModulesRunOnceAndTickInStartOrder )
    {
        ModuleService service;
        registerFactory<TestModule>( service, "ModulePathFinder" );
        registerFactory<TestModule>( service, "ModuleAreaOfInterest" );

        EXPECT_TRUE( service.runModule( s_string( "ModuleAreaOfInterest" ) ) );
        EXPECT_TRUE( service.runModule( s_string( "ModulePathFinder" ) ) );
        EXPECT_FALSE( service.runModule( s_string( "ModulePathFinder" ) ) );
        EXPECT_FALSE( service.runModule( s_string( "ModuleMissing" ) ) );

        // Drops the two initialize entries, so the expected list holds only the ticks.
        s_events.clear();
        service.update( 10.f, 2.f );
        service.render( nullptr, nullptr, 5 );

        const std::vector<std::string> expected = {
            "update ModuleAreaOfInterest 10 2", "update ModulePathFinder 10 2",
            "render ModuleAreaOfInterest 5", "render ModulePathFinder 5"};
        EXPECT_EQ( s_events, expected );

        // Stopping finalizes and ends it; the others keep their order.
        s_events.clear();
        service.stopModule( s_string( "ModuleAreaOfInterest" ) );
        // The expected log shows that a second stop of a module that is no longer running adds
        // nothing.
        service.stopModule( s_string( "ModuleAreaOfInterest" ) );
        EXPECT_EQ( s_events, std::vector<std::string>( {"finalize ModuleAreaOfInterest", "end ModuleAreaOfInterest"} ) );
    }

    // Registering a second factory under a taken name is ignored: the log shows "initialize", not
    // "other". Unregistering the factory does not stop a module that is already running.
    TEST_F( ModuleServiceTest, FirstFactoryStaysAndUnregisteringLeavesRunningModules )
    {
        ModuleService service;
        registerFactory<TestModule>( service, "ModuleCollisionGround" );
        registerFactory<OtherModule>( service, "ModuleCollisionGround" );

        EXPECT_TRUE( service.runModule( s_string( "ModuleCollisionGround" ) ) );
        EXPECT_EQ( s_events, std::vector<std::string>( {"initialize ModuleCollisionGround"} ) );

        service.unregisterModule( s_string( "ModuleCollisionGround" ) );
        // Unregistering a name that was never registered is expected to do nothing.
        service.unregisterModule( s_string( "NeverThere" ) );

        s_events.clear();
        service.update( 0.f, 1.f );
        // One update entry shows that the module outlived its factory.
        EXPECT_EQ( s_events.size(), 1u );

        // Stopped, it cannot run again without its factory.
        service.stopModule( s_string( "ModuleCollisionGround" ) );
        EXPECT_FALSE( service.runModule( s_string( "ModuleCollisionGround" ) ) );
    }

    // When initialize fails, runModule returns false and the module is released straight away
    // ("end") without finalize. When the service itself ends, it releases the running modules,
    // also without finalize.
    TEST_F( ModuleServiceTest, FailedInitializeReleasesWithoutFinalize )
    {
        {
            ModuleService service;
            registerFactory<TestModule>( service, "RefuseModule" );
            registerFactory<TestModule>( service, "Kept" );

            EXPECT_FALSE( service.runModule( s_string( "RefuseModule" ) ) );
            EXPECT_EQ( s_events, std::vector<std::string>( {"initialize RefuseModule", "end RefuseModule"} ) );

            EXPECT_TRUE( service.runModule( s_string( "Kept" ) ) );
            // Cleared inside the block, so after the block closes the log holds only what the
            // service's destruction caused.
            s_events.clear();
        }

        // The service's end releases running modules without finalize.
        EXPECT_EQ( s_events, std::vector<std::string>( {"end Kept"} ) );
    }
}
