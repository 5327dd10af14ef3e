/*
 * Checks how WinApplication reads its command line and judges outside input: whole-word option
 * lookup, collecting -s: values, choosing a log level, parsing flags, formatting timestamps,
 * checking names and URLs, screensaver switches and setting up the log engine. Most checks call
 * static helpers on a line padded with blanks, the same form commandLine() keeps. The last tests
 * go through TestWinApplication and its protected setup steps on a fresh provider.
 */
#include "TestWinApplication.h"

#include "Interface/Log/LogServiceInterface.h"

#include <gtest/gtest.h>

using namespace Tavik;

namespace
{
    // Pads the text with a blank on each side, matching the stored command line, so an option can
    // be matched as " -dev " and never inside another word.
    String s_line( const char * _text )
    {
        return String( " " ) + _text + " ";
    }
}

TEST( CommandLineTest, OptionIsAWholeWordComparedByteForByte )
{
    struct Case
    {
        const char * commandLine;
        bool dev;
    };

    // "-Dev" fails because of case, and "-dev=1", "-devx" and "x-dev" fail because the option is
    // not set off by blanks. The empty line becomes just two blanks.
    const Case cases[] = {
        {"-dev", true},
        {"-a -dev -b", true},
        {"-Dev", false},
        {"-dev=1", false},
        {"-devx -dev2", false},
        {"x-dev", false},
        {"", false},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( WinApplication::s_hasOption( s_line( c.commandLine ), "-dev" ), c.dev ) << c.commandLine;
    }
}

TEST( CommandLineTest, CollectedValuesJoinWithBlanks )
{
    struct Case
    {
        const char * commandLine;
        const char * values;
    };

    // Values are joined with single blanks; a quoted value keeps its inner blank and loses its
    // quotes.
    const Case cases[] = {
        {"-s:x", "x"},
        {"-s:x -s:y", "x y"},
        {"-s:\"a b\"", "a b"},
        {"-s:\"a b\" -s:c", "a b c"},
        // An unclosed quote runs to the end, the blank added at the end included.
        {"-s:\"open", "open "},
        {"-dev", ""},
        {"-s:", " "},
    };

    for( const Case & c : cases )
    {
        String out;
        WinApplication::s_collectOptionValues( " -s:", s_line( c.commandLine ), out );
        EXPECT_EQ( out, c.values ) << c.commandLine;
    }

    // An option text that ends the line stops the collection.
    String out;
    // Here nothing follows the option text, so no value is collected and out stays empty.
    WinApplication::s_collectOptionValues( " -s:", " -s:", out );
    EXPECT_EQ( out, "" );
}

TEST( CommandLineTest, LogLevelTable )
{
    struct Case
    {
        const char * commandLine;
        bool dev;
        bool roaming;
        std::int32_t level;
    };

    // -log:0 through -log:5 map to 6, 5, 4, 2, 1 and 0. An unknown digit, an empty value and a
    // repeated option all fall back to the default of 2. -dev raises the default to 5 unless
    // -roaming is also given, and an explicit -log:0 wins over -dev.
    const Case cases[] = {
        {"", false, false, 2},
        {"-log:0", false, false, 6},
        {"-log:1", false, false, 5},
        {"-log:2", false, false, 4},
        {"-log:3", false, false, 2},
        {"-log:4", false, false, 1},
        {"-log:5", false, false, 0},
        {"-log:9", false, false, 2},
        {"-log:", false, false, 2},
        {"-log:3 -log:4", false, false, 2},
        {"-dev", true, false, 5},
        {"-dev -roaming", true, true, 2},
        {"-dev -log:0", true, false, 6},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( WinApplication::s_getVerboseLevel( s_line( c.commandLine ), c.dev, c.roaming ), c.level ) << c.commandLine;
    }
}

TEST( CommandLineTest, FlagsAndScriptParametersAreReadBeforeAnyService )
{
    TestWinApplication application( nullptr );
    // setupCommandLine_ needs no services (the application gets a null provider) and stores the
    // line with a blank added on each side.
    application.setupCommandLine_( "-maxfps -dev -profiler -nodevplugins -mute -nopause -roaming -nologs -s:\"a b\" -s:c" );

    EXPECT_EQ( application.commandLine(), " -maxfps -dev -profiler -nodevplugins -mute -nopause -roaming -nologs -s:\"a b\" -s:c " );

    for( const char * flag : {"maxfps", "dev", "profiler", "nodevplugins", "mute", "nopause", "roaming", "nologs"} )
    {
        EXPECT_TRUE( application.flag( flag ) ) << flag;
    }

    EXPECT_EQ( application.scriptParameters(), "a b c" );
    EXPECT_TRUE( application.isDevelopmentMode() );

    TestWinApplication plain( nullptr );
    plain.setupCommandLine_( "" );

    for( const char * flag : {"maxfps", "dev", "profiler", "nodevplugins", "mute", "nopause", "roaming", "nologs"} )
    {
        EXPECT_FALSE( plain.flag( flag ) ) << flag;
    }

    EXPECT_FALSE( plain.isDevelopmentMode() );
}

TEST( CommandLineTest, TimestampPadsAllButTheYear )
{
    // Every field but the year is zero-padded to two digits, so 3 becomes "03", 7 "07" and 1 "01".
    EXPECT_EQ( WinApplication::s_makeTimestamp( 2014, 3, 7, 9, 5, 1 ), u"2014_03_07_09_05_01" );
    EXPECT_EQ( WinApplication::s_makeTimestamp( 2026, 12, 31, 23, 59, 59 ), u"2026_12_31_23_59_59" );
}

TEST( CommandLineTest, NamesFromGameDataStayInTheirFolder )
{
    struct Case
    {
        const char16_t * name;
        bool folders;
        bool contained;
    };

    // Without folders a name must be one non-empty part with no separator, no ".." and no drive
    // colon. With folders '/' may divide parts, but no part may be "..", and leading separators
    // and backslashes are refused; "a..b/c" passes because ".." is only part of a word there.
    const Case cases[] = {
        {u"Company", false, true},
        {u"My Game 2", false, true},
        {u"..", false, false},
        {u"a/b", false, false},
        {u"a\\b", false, false},
        {u"C:", false, false},
        {u"", false, false},
        {u"cursors/arrow.cur", true, true},
        {u"a..b/c", true, true},
        {u"../arrow.cur", true, false},
        {u"cursors/../../x", true, false},
        {u"cursors\\..", true, false},
        {u"/etc/passwd", true, false},
        {u"\\x", true, false},
        {u"C:\\x.cur", true, false},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( WinApplication::s_isContainedName( c.name, c.folders ), c.contained ) << std::string( c.name, c.name + std::char_traits<char16_t>::length( c.name ) );
    }
}

TEST( CommandLineTest, OnlyWebAndMailAddressesOpen )
{
    struct Case
    {
        const char16_t * url;
        bool openable;
    };

    // Only http, https (in any letter case) and mailto pass, and only with something after the
    // scheme; text with no scheme, an option-like string and a URL holding a newline are refused.
    const Case cases[] = {
        {u"http://example.com", true},
        {u"HTTPS://example.com/a?b=c&d", true},
        {u"mailto:someone@example.com", true},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"--help", false},
        {u"http://", false},
        {u"example.com", false},
        {u"http://a\nb", false},
        {u"", false},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( WinApplication::s_isOpenableUrl( c.url ), c.openable ) << std::string( c.url, c.url + std::char_traits<char16_t>::length( c.url ) );
    }
}

TEST( CommandLineTest, ScreenSaverSwitches )
{
    struct Case
    {
        const char16_t * module;
        const char * commandLine;
        bool goesOn;
        bool screensaver;
    };

    // A module not ending in ".scr" always goes on. A ".scr" module stops for "/P 1234" and
    // "-profiler". It runs as a screensaver, with script parameters " screensaver" and fullscreen,
    // only with no switch or "/S".
    const Case cases[] = {
        {u"/games/Game", "/p 1234", true, false},
        {u"/games/Game.SCR", "/p", true, false},
        {u"/games/Game.scr", "/P 1234", false, false},
        {u"/games/Game.scr", "-profiler", false, false},
        {u"/games/Game.scr", "", true, true},
        {u"/games/Game.scr", "/S", true, true},
        // The configure mode asks; headless, the box answers its default, Yes.
        {u"/games/Game.scr", "/c", true, false},
        {u"/games/Game.scr", "-console", true, false},
    };

    for( const Case & c : cases )
    {
        TestApplication::get().take();
        // Reset before each case, so the fullscreen check reads only what this case's
        // checkSaverMode_ set.
        TestApplication::get().fullscreen = false;

        TestWinApplication application( nullptr );
        application.setupCommandLine_( c.commandLine );

        EXPECT_EQ( application.checkSaverMode_( c.module, u"Game" ), c.goesOn ) << c.commandLine;
        EXPECT_EQ( application.scriptParameters() == " screensaver", c.screensaver ) << c.commandLine;
        EXPECT_EQ( TestApplication::get().fullscreen, c.screensaver ) << c.commandLine;
    }
}

TEST( CommandLineTest, LogEngineLevelsAndLoggers )
{
    struct Case
    {
        const char * commandLine;
        std::int32_t threshold;
        bool profiling;
        bool console;
        bool messageBox;
    };

    // -log:0 -verbose opens every level up to 7. -profiler lets profiler-flagged messages through,
    // and -nologs removes the console logger that -console would add, along with the message box
    // logger.
    const Case cases[] = {
        {"", 2, false, false, true},
        {"-dev", 5, false, false, true},
        {"-dev -roaming", 2, false, false, true},
        {"-log:0 -verbose", 7, false, false, true},
        {"-console", 2, false, true, true},
        {"-profiler -nologs -console", 2, true, false, false},
    };

    for( const Case & c : cases )
    {
        // Start-up makes its own provider; so does this test.
        ServiceProviderInterface * provider = nullptr;
        // Each case gets its own provider, so the LogService registered by one case cannot carry
        // over into the next.
        ASSERT_TRUE( serviceCreateServiceProvider( &provider ) );

        LogServiceInterface * logService = nullptr;
        {
            TestWinApplication application( nullptr );
            application.setProvider( provider );
            application.setupCommandLine_( c.commandLine );

            ASSERT_TRUE( application.initializeLogEngine_() );

            logService = application.logService();
            ASSERT_EQ( provider->getService( "LogService" ), logService );

            for( std::int32_t level = 1; level <= 7; ++level )
            {
                // A message of a given level is valid exactly when that level does not exceed the
                // case's threshold.
                EXPECT_EQ( logService->validMessage( static_cast<EMessageLevel>(level), 0 ), level <= c.threshold ) << c.commandLine << " " << level;
            }

            EXPECT_EQ( logService->validMessage( LM_ERROR, LM_FLAG_PROFILER ), c.profiling ) << c.commandLine;
            EXPECT_EQ( application.hasConsoleLogger(), c.console ) << c.commandLine;
            EXPECT_EQ( application.hasMessageBoxLogger(), c.messageBox ) << c.commandLine;
            // The report of a failed start stands in for the box and goes with it.
            EXPECT_EQ( application.hasStartupLogger(), c.messageBox ) << c.commandLine;
        }

        // The application is already destroyed here; the log service goes next and the provider
        // last, in reverse order of creation.
        serviceDestroyLogService( logService );
        serviceDestroyServiceProvider( provider );
    }
}
