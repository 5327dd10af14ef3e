// The configuration service reads the game configuration through the file service, so it is
// tested in the program that has one (CodecsTests).

#include "Kernel/Config/ConfigManager.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"
#include "Support/Codecs/MemoryFileGroup.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Each test gets a new ConfigManager, which `load` fills from an in-memory `game.ini` file.
    // The shared logger is checked afterwards for exactly the messages that test caused.
    class ConfigManagerTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The provider must be set before any `loadConfig` call, because the load reaches the
            // file service through it.
            m_config.setServiceProvider( CodecsEnvironment::provider() );
            // The logger is shared by every test through `TestServices::get()`. Clearing it keeps
            // messages from an earlier test out of later `text()` and `contains` checks.
            TestServices::get().logger().clear();
        }

        // Stores `_text` as `game.ini` in the in-memory file group, then loads it. The empty first
        // argument names the file group, and the result of `loadConfig` is returned unchanged.
        bool load( const std::string & _text )
        {
            // Assigning replaces any earlier contents, so a second call loads only the new text.
            MemoryFileGroup::files()["game.ini"] = _text;

            return m_config.loadConfig( CodecsEnvironment::cs( "" ), CodecsEnvironment::cs( "game.ini" ) );
        }

    protected:
        ConfigManager m_config;
    };

    // Keeps the low byte of each UTF-16 unit, so the comparisons below use ASCII text only.
    std::string s_utf8( const WString & _text )
    {
        std::string text;
        for( char16_t c : _text )
        {
            text.push_back( static_cast<char>(c) );
        }

        return text;
    }
}

TEST_F( ConfigManagerTest, EveryKeyOfTheGameConfigurationReadsWithItsType )
{
    // One file fills every section the engine reads, and AspectRatioViewport appears twice so that
    // a key with several values is covered alongside the single-valued ones.
    ASSERT_TRUE( this->load(
        "[Project]\nCompany = Tavik Games\nName = Lantern\nPlatform = LINUX\nCodename = lantern\nVersion = 7\n"
        "[Game]\nAlreadyRunning = 0\nPersonalityModule = Hero\nContentResolution = 1280 720\nFixedContentResolution = 0\n"
        "FixedDisplayResolution = 0\nWindowModeCheck = 1\nAspectRatioViewport = 4 3 0 0 1024 768\nAspectRatioViewport = 16 9 0 0 1280 720\n"
        "[Window]\nSize = 800 600\nBits = 16\nFullscreen = 0\nVSync = 0\n"
        "[Locale]\nDefault = de\n"
        "[Plugins]\nName = Flarewick\n"
        "[DevPlugins]\nName = Debugger\n"
        "[Modules]\nName = ModulePathFinder\n"
        "[Development]\nNoAccount = 1\nNoVideo = 1\n"
        "[Limit]\nMovieWidth = 4096\nMovieHeight = 2048\nTextureWidth = 1024\nTextureHeight = 512\nAnimationMemoryLimit = 100\n"
        "NoStreamSoundDuration = 2500.5\nVideoFrameRate = 25\n"
        "[Params]\nLevel = 3\nMode = hard\n" ) );

    EXPECT_EQ( s_utf8( m_config.getValue( "Project", "Company", u"NONAME" ) ), "Tavik Games" );
    EXPECT_EQ( s_utf8( m_config.getValue( "Project", "Name", u"UNKNOWN" ) ), "Lantern" );
    // `const_string` results are compared through `c_str()`, since the expected value is a plain
    // literal.
    EXPECT_STREQ( m_config.getValue( "Project", "Platform", CodecsEnvironment::cs( "WIN" ) ).c_str(), "LINUX" );
    EXPECT_STREQ( m_config.getValue( "Project", "Codename", CodecsEnvironment::cs( "" ) ).c_str(), "lantern" );
    EXPECT_EQ( m_config.getValue( "Project", "Version", 0u ), 7u );
    EXPECT_FALSE( m_config.getValue( "Game", "AlreadyRunning", true ) );
    EXPECT_EQ( m_config.getValue( "Game", "PersonalityModule", "Personality" ), "Hero" );
    // `"1280 720"` is read as two numbers, width then height, so the width is 1280.
    EXPECT_EQ( m_config.getValue( "Game", "ContentResolution", Resolution( 1024, 768 ) ).getWidth(), 1280u );
    EXPECT_FALSE( m_config.getValue( "Game", "FixedContentResolution", true ) );
    EXPECT_FALSE( m_config.getValue( "Game", "FixedDisplayResolution", true ) );
    EXPECT_TRUE( m_config.getValue( "Game", "WindowModeCheck", false ) );

    TVectorAspectRatioViewports viewports;
    // Both AspectRatioViewport lines are collected in file order. Index 1 is `"16 9 0 0 1280
    // 720"`, whose first number 16 becomes `width`.
    EXPECT_TRUE( m_config.getValues( "Game", "AspectRatioViewport", viewports ) );
    ASSERT_EQ( viewports.size(), 2u );
    EXPECT_EQ( viewports[1].width, 16.f );

    const Resolution size = m_config.getValue( "Window", "Size", Resolution( 1024, 768 ) );
    EXPECT_EQ( size.getWidth(), 800u );
    EXPECT_EQ( size.getHeight(), 600u );
    EXPECT_EQ( m_config.getValue( "Window", "Bits", 32u ), 16u );
    EXPECT_FALSE( m_config.getValue( "Window", "Fullscreen", true ) );
    EXPECT_FALSE( m_config.getValue( "Window", "VSync", true ) );
    EXPECT_EQ( m_config.getValue( "Locale", "Default", "en" ), "de" );

    TVectorWString plugins;
    EXPECT_TRUE( m_config.getValues( "Plugins", "Name", plugins ) );
    ASSERT_EQ( plugins.size(), 1u );
    EXPECT_EQ( s_utf8( plugins[0] ), "Flarewick" );

    TVectorWString devPlugins;
    EXPECT_TRUE( m_config.getValues( "DevPlugins", "Name", devPlugins ) );
    EXPECT_EQ( devPlugins.size(), 1u );

    TVectorString modules;
    EXPECT_TRUE( m_config.getValues( "Modules", "Name", modules ) );
    ASSERT_EQ( modules.size(), 1u );
    EXPECT_EQ( modules[0], "ModulePathFinder" );

    EXPECT_TRUE( m_config.getValue( "Development", "NoAccount", false ) );
    EXPECT_TRUE( m_config.getValue( "Development", "NoVideo", false ) );
    EXPECT_EQ( m_config.getValue( "Limit", "MovieWidth", 16384u ), 4096u );
    EXPECT_EQ( m_config.getValue( "Limit", "MovieHeight", 16384u ), 2048u );
    EXPECT_EQ( m_config.getValue( "Limit", "TextureWidth", 2048u ), 1024u );
    EXPECT_EQ( m_config.getValue( "Limit", "TextureHeight", 2048u ), 512u );
    EXPECT_EQ( m_config.getValue( "Limit", "AnimationMemoryLimit", 4194304u ), 100u );
    // `"2500.5"` keeps its fraction when read as a float.
    EXPECT_FLOAT_EQ( m_config.getValue( "Limit", "NoStreamSoundDuration", 2000.f ), 2500.5f );
    EXPECT_EQ( m_config.getValue( "Limit", "VideoFrameRate", 30u ), 25u );

    // `getSection` returns every key of the section. A size of 2 shows that only Level and Mode
    // are present.
    tessel::map<tessel::const_string, WString> params;
    EXPECT_TRUE( m_config.getSection( "Params", params ) );
    EXPECT_EQ( params.size(), 2u );
    EXPECT_EQ( s_utf8( params[CodecsEnvironment::cs( "Mode" )] ), "hard" );

    // An empty log shows that none of the reads above fell back on a failed parse.
    EXPECT_EQ( TestServices::get().logger().text(), "" );
}

TEST_F( ConfigManagerTest, MissingKeysGiveTheCallersDefault )
{
    // Project, Window, Locale, Limit and Plugins are absent, while Game exists but lacks every key
    // read here except PersonalityModule.
    ASSERT_TRUE( this->load( "[Game]\nPersonalityModule = Hero\n" ) );

    EXPECT_EQ( s_utf8( m_config.getValue( "Project", "Company", u"NONAME" ) ), "NONAME" );
    EXPECT_STREQ( m_config.getValue( "Project", "Platform", CodecsEnvironment::cs( "WIN" ) ).c_str(), "WIN" );
    EXPECT_EQ( m_config.getValue( "Project", "Version", 0u ), 0u );
    EXPECT_TRUE( m_config.getValue( "Game", "AlreadyRunning", true ) );
    EXPECT_EQ( m_config.getValue( "Window", "Size", Resolution( 1024, 768 ) ).getHeight(), 768u );
    EXPECT_EQ( m_config.getValue( "Window", "Bits", 32u ), 32u );
    EXPECT_EQ( m_config.getValue( "Locale", "Default", "en" ), "en" );
    EXPECT_FLOAT_EQ( m_config.getValue( "Limit", "NoStreamSoundDuration", 2000.f ), 2000.f );
    EXPECT_EQ( m_config.getValue( "Limit", "AnimationMemoryLimit", 4194304u ), 4194304u );
    // A signed default comes back unchanged, so the type of the default picks the read type.
    EXPECT_EQ( m_config.getValue( "Game", "Missing", -5 ), -5 );

    TVectorWString plugins;
    // A missing section still reports success from `getValues` and leaves the vector empty.
    EXPECT_TRUE( m_config.getValues( "Plugins", "Name", plugins ) );
    EXPECT_TRUE( plugins.empty() );

    EXPECT_EQ( TestServices::get().logger().text(), "" );
}

TEST_F( ConfigManagerTest, TextsThatDoNotParseGiveTheDefault )
{
    // Size has only one number, and VSync and Bits are not numbers, so each read falls back to its
    // default.
    ASSERT_TRUE( this->load( "[Window]\nSize = 800\nVSync = yes\nBits = many\n" ) );

    EXPECT_EQ( m_config.getValue( "Window", "Size", Resolution( 1024, 768 ) ).getWidth(), 1024u );
    // Only the resolution failure is checked for a log line; the VSync and Bits fallbacks are
    // checked only by their returned values.
    EXPECT_TRUE( TestServices::get().logger().contains( "getIniValue section Window key Size value 800 invalid parse resolution" ) );

    EXPECT_TRUE( m_config.getValue( "Window", "VSync", true ) );
    EXPECT_EQ( m_config.getValue( "Window", "Bits", 32u ), 32u );
}

TEST_F( ConfigManagerTest, CommandLineValuesReplaceTheFilesAndListsKeepFileOrder )
{
    ASSERT_TRUE( this->load( "[Development]\nNoVideo = 0\n[Plugins]\nName = A\nName = B\nName = C\n" ) );

    EXPECT_FALSE( m_config.getValue( "Development", "NoVideo", false ) );
    // A value set after loading replaces the one read from the file.
    EXPECT_TRUE( m_config.setValue( "Development", "NoVideo", "1" ) );
    EXPECT_TRUE( m_config.getValue( "Development", "NoVideo", false ) );
    // `setValue` also adds a key that the file never had.
    EXPECT_TRUE( m_config.setValue( "Development", "NoAccount", "1" ) );
    EXPECT_TRUE( m_config.getValue( "Development", "NoAccount", false ) );

    TVectorWString plugins;
    EXPECT_TRUE( m_config.getValues( "Plugins", "Name", plugins ) );
    ASSERT_EQ( plugins.size(), 3u );
    // Joining the three values into `"ABC"` proves they keep file order: A, B, then C.
    EXPECT_EQ( s_utf8( plugins[0] ) + s_utf8( plugins[1] ) + s_utf8( plugins[2] ), "ABC" );
}

TEST_F( ConfigManagerTest, AFileThatCannotBeReadIsRefused )
{
    // No `absent.ini` exists in the memory group, so the open step fails and logs its own message.
    EXPECT_FALSE( m_config.loadConfig( CodecsEnvironment::cs( "" ), CodecsEnvironment::cs( "absent.ini" ) ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ConfigManager::loadConfig Invalid open application settings absent.ini\n" ) );

    TestServices::get().logger().clear();
    // The file opens, but a value of 16384 characters makes the load step fail, which logs a
    // different message from the open failure.
    EXPECT_FALSE( this->load( "[Game]\nName = " + std::string( 16384, 'x' ) + "\n" ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ConfigManager::loadConfig Invalid load application settings game.ini\n" ) );

    // A second load replaces the store.
    ASSERT_TRUE( this->load( "[Game]\nPersonalityModule = First\n" ) );
    ASSERT_TRUE( this->load( "[Locale]\nDefault = fr\n" ) );
    // The key from the first load is gone after the second load, so the default comes back.
    EXPECT_EQ( m_config.getValue( "Game", "PersonalityModule", "Personality" ), "Personality" );
    EXPECT_EQ( m_config.getValue( "Locale", "Default", "en" ), "fr" );
}
