#include "Support/Script/ScriptChecks.h"

#include "Support/TestApplication.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace DovalineTest;

namespace
{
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

TEST_F( ApplicationFunctionsTest, SleepIsBoundedAndPluginsMustBeBareNames )
{
    auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE( ScriptEnvironment::run( "sleep(4000000000)" ) );
    auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_LT( waited, std::chrono::seconds( 5 ) );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Tavik.sleep 4000000000 ms is longer than 1000 ms" ) );

    for( const char * name : {"../evil", "/usr/lib/libevil.so", "sub/plugin", "C:plugin", "a\\\\b", "", ".."} )
    {
        ScriptEnvironment::logger().clear();
        expectScript( std::string( "loadPlugin('" ) + name + "') is False" );
        EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Tavik.loadPlugin refused" ) ) << name;
    }

    // Without a game there are no parameters.
    expectScript( "getGameParam('x') is None and getGameParamInt('x') is None and hasGameParam('x') is False" );
}
