#include "Support/Script/ScriptChecks.h"

#include "Support/TestApplication.h"
#include "Support/TestServices.h"

#include "System/Win32ThreadSystem/Win32ThreadSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace DovalineTest;

namespace
{
    // The program's thread system. While a test holds its sleeps, a wait asked on the test's
    // thread is written down and returns at once, so that a long one can be seen arriving whole;
    // the workers' waits and every other wait are real.
    class SleepWatchingThreadSystem
        : public Tavik::Win32ThreadSystem
    {
    public:
        void sleep( std::uint32_t _milliseconds ) override
        {
            if( holding.load() == true && std::this_thread::get_id() == holder.load() )
            {
                held.push_back( _milliseconds );

                return;
            }

            Tavik::Win32ThreadSystem::sleep( _milliseconds );
        }

        void hold()
        {
            held.clear();
            holder.store( std::this_thread::get_id() );
            holding.store( true );
        }

        void release()
        {
            holding.store( false );
        }

        std::atomic<bool> holding{false};
        std::atomic<std::thread::id> holder;
        std::vector<std::uint32_t> held;
    };

    SleepWatchingThreadSystem & s_threadSystem()
    {
        // Kept to the end of the program, past the services that use it.
        static SleepWatchingThreadSystem * system = new SleepWatchingThreadSystem();

        return *system;
    }

    // Lookups are cached for the program's life: the watching system is the program's one.
    const bool s_substituted = Tavik::TestServices::substitute( "ThreadSystem", &s_threadSystem() );

    class ApplicationFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            Tavik::TestApplication::get();
            ASSERT_TRUE( ScriptEnvironment::run( "from Tavik import *\n" ) );
            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( ApplicationFunctionsTest, WindowStateComesFromTheApplication )
{
    Tavik::TestApplication & application = Tavik::TestApplication::get();
    application.contentResolution = Tavik::Resolution( 1024, 768 );
    application.currentResolution = Tavik::Resolution( 800, 600 );
    application.fullscreen = true;

    expectScript( "(getContentResolution().getWidth(), getContentResolution().getHeight()) == (1024, 768)" );
    expectScript( "(getCurrentResolution().getWidth(), getCurrentResolution().getHeight()) == (800, 600)" );
    expectScript( "getFullscreenMode() is True" );
    ASSERT_TRUE( ScriptEnvironment::run( "setFullscreenMode(False)" ) );
    EXPECT_FALSE( application.fullscreen );

    // Filtering cannot be turned off.
    ASSERT_TRUE( ScriptEnvironment::run( "enableTextureFiltering(False)" ) );
    expectScript( "isTextureFilteringEnabled() is True" );
}

TEST_F( ApplicationFunctionsTest, SleepBlocksForTheWholeTimeAsked )
{
    ASSERT_TRUE( s_substituted );

    auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE( ScriptEnvironment::run( "sleep(30)" ) );
    EXPECT_GE( std::chrono::steady_clock::now() - begin, std::chrono::milliseconds( 30 ) );

    // However long the wait, the thread system is asked for all of it, and nothing is said.
    SleepWatchingThreadSystem & system = s_threadSystem();
    system.hold();
    bool ran = ScriptEnvironment::run( "sleep(1001)\nsleep(4000000000)\nsleep(4294967295)" );
    std::vector<std::uint32_t> asked = system.held;
    system.release();

    ASSERT_TRUE( ran ) << ScriptEnvironment::lastError();
    EXPECT_EQ( (std::vector<std::uint32_t>{1001u, 4000000000u, 4294967295u}), asked );
    EXPECT_EQ( "", ScriptEnvironment::output( Tavik::LM_ERROR ) );

    // Only what the binding cannot make an unsigned int of is refused, before anything waits.
    system.hold();
    expectRaises( "sleep(4294967296)", "extract invalid 4294967296" );
    asked = system.held;
    system.release();

    EXPECT_TRUE( asked.empty() );
}

TEST_F( ApplicationFunctionsTest, PluginsMustBeBareNames )
{
    for( const char * name : {"../evil", "/usr/lib/libevil.so", "sub/plugin", "C:plugin", "a\\\\b", "", ".."} )
    {
        ScriptEnvironment::logger().clear();
        expectScript( std::string( "loadPlugin('" ) + name + "') is False" );
        EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Tavik.loadPlugin refused" ) ) << name;
    }

    // Without a game there are no parameters.
    expectScript( "getGameParam('x') is None and getGameParamInt('x') is None and hasGameParam('x') is False" );
}
