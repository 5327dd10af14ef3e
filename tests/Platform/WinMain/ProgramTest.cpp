// The program as a process on game folders made here: its start-up, the personality's
// callbacks, its failures with their texts, and its shut-down by the game, by a script's
// SystemExit and by the system's request to close, also while a script never returns or sleeps;
// a request swallowed by a script or coming during the shut-down, which cuts one sleep;
// the player's saves when their files are damaged or meet the file-size limit.

#include "Support/Application/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>


namespace
{
    using DovalineTest::TestGame;
    using DovalineTest::findInOrder;

    // A personality that writes each callback it hears, one per line, into calls.txt of the
    // game folder, and "ready" into ready.txt once the window is there. QUIT names the callback
    // that raises SystemExit; DEFINE lists the callbacks it has.
    std::string personality( const std::string & _quitIn = "", const std::vector<std::string> & _leaveOut = {} )
    {
        const char * callbacks[] = {
            "onPreparation", "onInitialize", "onRun", "onInitializeRenderResources", "onRenderViewport", "onGameViewport",
            "onCursorMode", "onFocus", "onCloseWindow", "onAccountFinalize", "onFinalize", "onDestroy", "onAppMouseEnter", "onAppMouseLeave"
        };

        std::string source =
            "import Tavik\n"
            "\n"
            "def _note(name):\n"
            "    with open('calls.txt', 'a') as calls:\n"
            "        calls.write(name + '\\n')\n"
            "\n"
            "class DefaultArrow(Tavik.Arrow):\n"
            "    pass\n"
            "\n"
            "Tavik.addArrowPrototypeFinder('Default', lambda prototype: DefaultArrow)\n"
            "\n";

        for( const char * name : callbacks )
        {
            bool leftOut = false;
            for( const std::string & out : _leaveOut )
            {
                leftOut = leftOut || out == name;
            }

            if( leftOut == true )
            {
                continue;
            }

            source += std::string( "def " ) + name + "(*args):\n";
            source += std::string( "    _note('" ) + name + "')\n";

            if( _quitIn == name )
            {
                source += "    raise SystemExit(0)\n";
            }

            if( std::string( name ) == "onGameViewport" )
            {
                source += "    open('ready.txt', 'w').close()\n";
            }

            bool answers = std::string( name ) == "onPreparation" || std::string( name ) == "onInitialize" || std::string( name ) == "onCloseWindow";
            source += answers == true ? "    return True\n\n" : "    return None\n\n";
        }

        return source;
    }

    // A windowed game of 640 x 480, to which a case adds its sections.
    const std::string s_configuration = "[Project]\nCompany = Dovaline\nName = TestGame\n[Window]\nSize = 640 480\nFullscreen = 0\n[Locale]\nDefault = eng\n";

    // The processor time, user and system, that the process _pid and all its threads used.
    double s_processorSeconds( int _pid )
    {
        std::ifstream file( "/proc/" + std::to_string( _pid ) + "/stat" );
        std::string stat( (std::istreambuf_iterator<char>( file )), std::istreambuf_iterator<char>() );

        // The fields after the command's name, which is in parentheses, from the state on.
        std::istringstream fields( stat.substr( stat.rfind( ')' ) + 1 ) );
        std::vector<std::string> values( (std::istream_iterator<std::string>( fields )), std::istream_iterator<std::string>() );

        if( values.size() < 13 )
        {
            return -1.0;
        }

        const double ticks = double( std::stoull( values[11] ) + std::stoull( values[12] ) );

        return ticks / double( ::sysconf( _SC_CLK_TCK ) );
    }

    // Whether the program _pid has written _marker into its game folder and its main thread now
    // waits in poll, as a sleep does: a request sent then comes during the sleep, not in the
    // few steps of the script between the marker and the sleep.
    bool s_asleepAfter( const TestGame & _game, const std::string & _marker, int _pid )
    {
        if( _game.exists( _marker ) == false )
        {
            return false;
        }

        std::ifstream file( "/proc/" + std::to_string( _pid ) + "/task/" + std::to_string( _pid ) + "/syscall" );
        long call = -1;
        file >> call;

#ifdef SYS_poll
        if( call == SYS_poll )
        {
            return true;
        }
#endif

        return call == SYS_ppoll;
    }

    std::vector<std::string> s_lines( const std::string & _text )
    {
        std::vector<std::string> lines;
        std::string::size_type start = 0;

        while( start < _text.size() )
        {
            std::string::size_type end = _text.find( '\n', start );
            lines.push_back( _text.substr( start, end == std::string::npos ? std::string::npos : end - start ) );
            start = end == std::string::npos ? _text.size() : end + 1;
        }

        return lines;
    }
}

TEST( ProgramTest, AMinimalGameRunsFromStartToAnOrderlyExit )
{
    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", personality()}} ) ) << game.error();

    TestGame::Result result = game.runUntilReady( {"-console", "-verbose"}, "ready.txt" );
    ASSERT_EQ( result.status, 0 ) << result.output;

    std::vector<std::string> steps = {
        "Inititalizing Notification Service...",
        "Initializing Unicode Service...",
        "Inititalizing File Service...",
        "Inititalizing Config Manager...",
        "Inititalizing Archive Service...",
        "WinApplication: Starting log to Game.log",
        "Inititalizing Thread Service...",
        "Initializing Particle Service...",
        "Initializing Particle Service 2...",
        "Initializing Render Service...",
        "Initializing Sound Service...",
        "Initializing Script Service...",
        "Initializing Module Service...",
        "Initializing Codec Service...",
        "Inititalizing Data Manager...",
        "Inititalizing Http Service...",
        "Inititalizing Prefetcher Service...",
        "Inititalizing Cache Manager...",
        "Initializing Input Service...",
        "Inititalizing PrototypeManager...",
        "Creating Object Factory...",
        "Initializing Loader Engine...",
        "Initializing Resource Manager...",
        "initialize Scene Manager...",
        "initialize Text Manager...",
        "Inititalizing Watchdog...",
        "Inititalizing Graveyard...",
        "Initializing Plugin Service...",
        "initialize Application...",
        "initialize Plugin Image Codec...",
        "initialize Plugin Amplifier...",
        "Locale eng",
        "Application:createGame load game resource",
        "Preparation debug(0)",
        "Application Initialize... WIN",
        "Initializing Game data... accounts.ini",
        "Initialize params '' platform = 'WIN' master = '1'",
        "Run game",
        "Creating Render Window...",
        "Application::createRenderWindow current resolution 640 480 Window",
        "AccountManager::finalize save accounts"
    };

    std::vector<std::string> found = findInOrder( result.output, steps );
    for( std::size_t index = 0; index != steps.size(); ++index )
    {
        EXPECT_FALSE( found[index].empty() ) << "not found in order: " << steps[index];
    }

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    std::vector<std::string> order = {
        "onPreparation", "onInitialize", "onCursorMode", "onRun", "onInitializeRenderResources", "onRenderViewport", "onGameViewport",
        "onCloseWindow", "onAccountFinalize", "onFinalize", "onDestroy"};

    std::vector<std::string> seen;
    for( const std::string & call : calls )
    {
        if( std::find( order.begin(), order.end(), call ) != order.end() )
        {
            seen.push_back( call );
        }
    }

    EXPECT_EQ( seen, order );

    // The system is named as it is, not as the platform the engine was written for.
    struct utsname system;
    ASSERT_EQ( ::uname( &system ), 0 );
    EXPECT_NE( result.output.find( std::string( "OS: " ) + system.sysname + " " + system.release + "\n" ), std::string::npos ) << result.output;
    EXPECT_EQ( result.output.find( "OS: Windows" ), std::string::npos );

    // The accounts were saved on the way out: an empty list with the enumerator.
    EXPECT_EQ( game.read( "../data/Dovaline/TestGame/accounts.ini" ), "[SETTINGS]\nAccountEnumerator = 0\n[ACCOUNTS]\n" );
}

TEST( ProgramTest, ASystemExitFromAScriptShutsDownInFullWithTheSaves )
{
    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", personality( "onRun" )}} ) ) << game.error();

    TestGame::Result result = game.run( {"-console"} );
    EXPECT_EQ( result.status, 0 ) << result.output;

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    std::vector<std::string> tail( calls.end() - std::min<std::size_t>( calls.size(), 3 ), calls.end() );
    EXPECT_EQ( tail, (std::vector<std::string>{"onAccountFinalize", "onFinalize", "onDestroy"}) );

    EXPECT_TRUE( game.exists( "../data/Dovaline/TestGame/accounts.ini" ) );
}

TEST( ProgramTest, StartUpFailuresNameTheirCauseAndEndTheProcess )
{
    struct Case
    {
        const char * name;
        std::vector<std::string> leaveOut;
        std::string configuration;
        std::string resources;
        std::vector<std::string> messages;
    };

    const Case cases[] = {
        {"no onInitialize", {"onInitialize"}, "", "", {"Application::initGame invalid initialize", "Application invalid initialize game"}},
        {"missing pack section", {}, "", "[GAME_RESOURCES]\nResourcePack = Base\nResourcePack = Missing\nLanguagePack = Base\n[Base]\nPath = Base/\nDescription = pak.bin\n",
            {"Application::loadResourcePacks_ resources.ini invalid load resource pack no found section for 'Missing'", "Application::setup Invalid load resourcesPack setting :resources.ini", "Application create game failed"}},
        {"missing plug-in", {}, s_configuration + "[Plugins]\nName = NoSuchPlugin\n", "", {"Application Failed to load plugin NoSuchPlugin"}},
        {"missing module", {}, s_configuration + "[Modules]\nName = NoSuchModule\n", "", {"Application Failed to run module NoSuchModule"}},
        {"no default arrow", {"arrow"}, "", "", {"Game::initialize failed create defaultArrow 'Default'", "Application invalid initialize game"}}
    };

    for( const Case & c : cases )
    {
        std::string source = personality( "", c.leaveOut );

        // "arrow" leaves out the default arrow's registration.
        if( std::find( c.leaveOut.begin(), c.leaveOut.end(), "arrow" ) != c.leaveOut.end() )
        {
            const std::string registration = "Tavik.addArrowPrototypeFinder('Default', lambda prototype: DefaultArrow)\n";
            source.erase( source.find( registration ), registration.size() );
        }

        TestGame game;
        ASSERT_TRUE( game.make( c.configuration, {{"Personality", source}} ) ) << game.error();

        if( c.resources.empty() == false )
        {
            game.write( "resources.ini", c.resources );
        }

        TestGame::Result result = game.run( {"-console"} );

        EXPECT_EQ( result.status, 1 ) << c.name << "\n" << result.output;

        for( const std::string & message : c.messages )
        {
            EXPECT_NE( result.output.find( message ), std::string::npos ) << c.name << ": " << message << "\n" << result.output;
        }
    }
}

TEST( ProgramTest, AStartThatFailsSaysWhyOnStandardErrorWithoutAConsoleAndExitsWithOne )
{
    struct Case
    {
        const char * name;
        // Files of the game folder, relative to it; "make" makes the minimal game first.
        std::map<std::string, std::string> files;
        bool make;
        std::string configuration;
        std::vector<std::string> reasons;
        bool logFile;
    };

    const Case cases[] = {
        // Started outside a game folder: the path is written as the system knows it.
        {"empty folder", {}, false, "", {"/application.ini invalid open", "WinApplication::initializeConfigEngine_ Invalid open application settings application.ini"}, false},
        {"no game path", {{"application.ini", "[Resource]\nPath = resources.ini\n"}}, false, "", {"WinApplication::initializeConfigEngine_ Not found Game Path in application.ini"}, false},
        {"broken settings", {{"application.ini", "[Game\nPath = game.ini\n"}}, false, "", {"WinApplication::initializeConfigEngine_ Invalid load application settings application.ini"}, false},
        {"missing plug-in", {}, true, s_configuration + "[Plugins]\nName = NoSuchPlugin\n", {"Application Failed to load plugin NoSuchPlugin"}, true}
    };

    for( const Case & c : cases )
    {
        TestGame game;

        if( c.make == true )
        {
            ASSERT_TRUE( game.make( c.configuration, {{"Personality", personality()}} ) ) << game.error();
        }

        for( const std::pair<const std::string, std::string> & file : c.files )
        {
            game.write( file.first, file.second );
        }

        TestGame::Result result = game.run( {} );

        EXPECT_EQ( result.status, 1 ) << c.name << "\n" << result.output;

        // Without a console the report is all the program says.
        EXPECT_EQ( result.output.rfind( "Dovaline: The game could not start in " + game.folder() + "/:\n", 0 ), 0u ) << c.name << "\n" << result.output;

        for( const std::string & reason : c.reasons )
        {
            EXPECT_NE( result.output.find( reason ), std::string::npos ) << c.name << ": " << reason << "\n" << result.output;
        }

        EXPECT_EQ( result.output.find( '\\' ), std::string::npos ) << c.name << "\n" << result.output;
        EXPECT_EQ( result.output.find( "The log: " + game.userFolder() + "/Game.log\n" ) != std::string::npos, c.logFile ) << c.name << "\n" << result.output;
    }
}

TEST( ProgramTest, TheLanguagePackOfTheLocaleIsTakenElseEnglishElseThatOfTheFirstListedPacksLocale )
{
    // A pack's Name and its Locale differ, so that a choice by the one is told from the other.
    struct Pack
    {
        std::string name;
        std::string locale;
    };

    struct Case
    {
        const char * locale;
        std::vector<Pack> packs;
        const char * expected;
    };

    const Case cases[] = {
        {"ru", {{"English", "eng"}, {"Russian", "ru"}}, "Russian"},
        {"fr", {{"Russian", "ru"}, {"English", "eng"}}, "English"},
        // The last fallback is the first listed pack's Locale, de, which takes that pack; its
        // Name, ru, would have taken the second.
        {"fr", {{"ru", "de"}, {"de", "ru"}}, "ru"}
    };

    for( const Case & c : cases )
    {
        std::string source = personality();
        source += "def onPreparation(debug):\n"
            "    import Language\n"
            "    with open('language.txt', 'w') as out:\n"
            "        out.write(Language.NAME)\n"
            "    return True\n";

        TestGame game;
        ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

        std::string resources = "[GAME_RESOURCES]\nResourcePack = Base\n";
        for( const Pack & pack : c.packs )
        {
            resources += "LanguagePack = Lang_" + pack.name + "\n";
        }

        resources += "[Base]\nName = Base\nType = dir\nPath = Base/\nDescription = pak.bin\n";

        for( const Pack & pack : c.packs )
        {
            resources += "[Lang_" + pack.name + "]\nName = " + pack.name + "\nType = dir\nPath = Lang_" + pack.name + "/\nLocale = " + pack.locale + "\nDescription = pak.bin\n";

            game.write( "langsource/" + pack.name + "/Language.py", "NAME = '" + pack.name + "'\n" );
            ASSERT_TRUE( game.writeDescription( "Lang_" + pack.name + "/pak.bin", "<Pak>\n  <Scripts Path=\"scripts/\"/>\n</Pak>\n" ) ) << game.error();
            ASSERT_TRUE( game.compileScripts( "langsource/" + pack.name, "Lang_" + pack.name + "/scripts" ) ) << game.error();
        }

        game.write( "resources.ini", resources );

        TestGame::Result result = game.runUntilReady( {"-console", std::string( "-lang:" ) + c.locale}, "ready.txt" );
        EXPECT_EQ( result.status, 0 ) << c.locale << "\n" << result.output;
        EXPECT_EQ( game.read( "language.txt" ), c.expected ) << c.locale;
    }
}

TEST( ProgramTest, ASecondStartStopsBeforeItsLogFileAndLeavesTheFirstsLogWhole )
{
    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", personality()}} ) ) << game.error();

    std::string logBefore;
    TestGame::Result second;
    bool started = false;

    TestGame::Result first = game.run( {"-console"}, 60.0, {}, [&]( int _pid ) {
        if( started == true || game.exists( "ready.txt" ) == false )
        {
            return;
        }

        started = true;

        logBefore = game.log();
        second = game.run( {"-console"}, 30.0 );

        ::kill( _pid, SIGTERM );
    } );

    ASSERT_TRUE( started );
    EXPECT_EQ( first.status, 0 ) << first.output;

    EXPECT_EQ( second.status, 1 ) << second.output;
    EXPECT_NE( second.output.find( "Application invalid running monitor" ), std::string::npos ) << second.output;

    // The first instance's log still begins with what it wrote before the second one started.
    ASSERT_FALSE( logBefore.empty() );
    EXPECT_EQ( game.log().compare( 0, logBefore.size(), logBefore ), 0 );
}

TEST( ProgramTest, TheParticlePlugInOfPluginsLoadsBesideTheProgramAndTheGameRunsFramesAndExitsInOrder )
{
    TestGame game;
    ASSERT_TRUE( game.make( s_configuration + "[Plugins]\nName = Flarewick\n", {{"Personality", personality()}} ) ) << game.error();

    TestGame::Result result = game.run( {"-console", "-verbose", "-maxfps"}, 60.0, TestGame::frameCounter( {100}, game.folder() + "/frames.txt" ) );
    ASSERT_EQ( result.status, 0 ) << result.output;

    std::vector<std::string> steps = {
        "Initializing Particle Service...",
        "Initializing Particle Service 2...",
        "Initializing Plugin Service...",
        "initialize Plugin Amplifier...",
        "PluginService::loadPlugin load Flarewick",
        // The plug-in's own announcement as it registers its particle system.
        "Initializing Particle Service...",
        "Run game",
        "Creating Render Window...",
        "AccountManager::finalize save accounts"
    };

    std::vector<std::string> found = findInOrder( result.output, steps );
    for( std::size_t index = 0; index != steps.size(); ++index )
    {
        EXPECT_FALSE( found[index].empty() ) << "not found in order: " << steps[index];
    }

    // A hundred frames were shown before the close, and the shut-down ran in full.
    EXPECT_EQ( game.read( "frames.txt" ).compare( 0, 4, "100 " ), 0 ) << game.read( "frames.txt" );

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    std::vector<std::string> tail( calls.end() - std::min<std::size_t>( calls.size(), 4 ), calls.end() );
    EXPECT_EQ( tail, (std::vector<std::string>{"onCloseWindow", "onAccountFinalize", "onFinalize", "onDestroy"}) );
}

TEST( ProgramTest, TheModulesOfModulesRunAndTheirScriptFunctionsReachTheGame )
{
    // A later definition of onRun replaces the one the personality notes and quits in.
    std::string source = personality();
    source +=
        "def onRun(*args):\n"
        "    _note('onRun')\n"
        "    for name in ('createPathFinderGraph', 'createAOI', 'createCollisionGround'):\n"
        "        _note(name + ' ' + str(hasattr(Tavik, name)))\n"
        "    graph = Tavik.createPathFinderGraph()\n"
        "    area = Tavik.createAOI()\n"
        "    _note('made ' + str(graph is not None and area is not None))\n"
        "    Tavik.removeAOI(area)\n"
        "    raise SystemExit(0)\n";

    TestGame game;
    ASSERT_TRUE( game.make( s_configuration + "[Modules]\nName = ModulePathFinder\nName = ModuleAreaOfInterest\nName = ModuleCollisionGround\n",
        {{"Personality", source}} ) ) << game.error();

    TestGame::Result result = game.run( {"-console"} );
    ASSERT_EQ( result.status, 0 ) << result.output;

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    for( const char * line : {"createPathFinderGraph True", "createAOI True", "createCollisionGround True", "made True"} )
    {
        EXPECT_NE( std::find( calls.begin(), calls.end(), line ), calls.end() ) << line << "\n" << game.read( "calls.txt" ) << result.output;
    }

    std::vector<std::string> tail( calls.end() - std::min<std::size_t>( calls.size(), 3 ), calls.end() );
    EXPECT_EQ( tail, (std::vector<std::string>{"onAccountFinalize", "onFinalize", "onDestroy"}) );
}

TEST( ProgramTest, EachRunDrawsOtherRandomNumbers )
{
    // A later definition of onRun replaces the one the personality notes and quits in.
    std::string source = personality();
    source +=
        "def onRun(*args):\n"
        "    with open('draws.txt', 'w') as draws:\n"
        "        draws.write(' '.join(str(Tavik.rand(32768)) for _ in range(4)))\n"
        "    raise SystemExit(0)\n";

    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

    std::vector<std::string> draws;

    for( int run = 0; run != 2; ++run )
    {
        TestGame::Result result = game.run( {"-console"} );
        ASSERT_EQ( result.status, 0 ) << result.output;

        draws.push_back( game.read( "draws.txt" ) );
        ASSERT_FALSE( draws.back().empty() );
    }

    // Start-up seeds the generator from the performance counter, so two runs share no
    // sequence; four draws alike by chance are out of reach.
    EXPECT_NE( draws[0], draws[1] );
}

TEST( ProgramTest, AScenePutAsideStaysTheScriptsUntilItEndsItAndTheRestGoAtTheEnd )
{
    // A is kept by a switch and stays as it was, B is released by a removal; two switches on,
    // both are still whole. A is ended by the script, B is left to the end, when the game quits
    // with the arrow inside the current scene's layer: the shut-down ends each once (leak checks
    // and the sanitizers see to that).
    std::string source = personality();
    source +=
        "class Stage(Tavik.Scene):\n"
        "    pass\n"
        "\n"
        "for _name in ('A', 'B', 'C'):\n"
        "    Tavik.addScenePrototypeFinder(_name, lambda prototype: Stage)\n"
        "\n"
        "held = {}\n"
        "\n"
        "def _shown(then):\n"
        "    def callback(scene, enabled):\n"
        "        if enabled is True:\n"
        "            then(scene)\n"
        "    return callback\n"
        "\n"
        "def _whole(name):\n"
        "    scene = held[name]\n"
        "    _note('%s active=%s current=%s homeless=%s' % (scene.tag, scene.isActivate(), scene is Tavik.getCurrentScene(), Tavik.isHomeless(scene)))\n"
        "\n"
        "def _keepA(scene):\n"
        "    scene.tag = 'A'\n"
        "    held['A'] = scene\n"
        "    Tavik.setCurrentScene('B', False, False, _shown(_letGoOfB))\n"
        "\n"
        "def _letGoOfB(scene):\n"
        "    scene.tag = 'B'\n"
        "    held['B'] = scene\n"
        "    Tavik.removeCurrentScene(lambda: Tavik.setCurrentScene('C', True, False, _shown(_again)))\n"
        "\n"
        "def _again(scene):\n"
        "    Tavik.setCurrentScene('C', True, False, _shown(_last))\n"
        "\n"
        "def _last(scene):\n"
        "    _whole('A')\n"
        "    _whole('B')\n"
        "    Tavik.destroyNode(held.pop('A'))\n"
        "    layer = Tavik.createNode('Layer2D')\n"
        "    scene.addChildren(layer)\n"
        "    Tavik.setArrowLayer(layer)\n"
        "    _note('arrow in scene %s' % (Tavik.getArrow().getParent() is layer))\n"
        "    raise SystemExit(0)\n"
        "\n"
        "def onRun(*args):\n"
        "    _note('onRun')\n"
        "    Tavik.setCurrentScene('A', True, False, _shown(_keepA))\n";

    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

    TestGame::Result result = game.run( {"-console"} );
    ASSERT_EQ( result.status, 0 ) << result.output;

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    std::vector<std::string> expected = {"A active=True current=False homeless=False", "B active=False current=False homeless=False", "arrow in scene True", "onAccountFinalize", "onFinalize", "onDestroy"};
    std::vector<std::string> tail( calls.end() - std::min<std::size_t>( calls.size(), expected.size() ), calls.end() );
    EXPECT_EQ( tail, expected ) << game.read( "calls.txt" ) << result.output;
    EXPECT_EQ( result.output.find( "unbind" ), std::string::npos ) << result.output;
}

TEST( ProgramTest, ASoakOfTenThousandFramesKeepsItsMemory )
{
    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", personality()}} ) ) << game.error();

    // Frames as fast as the machine draws them; resident memory after 1,000 frames, once the
    // game has settled, and after 10,000. Under AddressSanitizer freed memory is reused at
    // once, so that its quarantine does not pass for growth.
    std::map<std::string, std::string> environment = TestGame::frameCounter( {1000, 10000}, game.folder() + "/frames.txt" );
    const char * sanitizer = std::getenv( "ASAN_OPTIONS" );
    environment["ASAN_OPTIONS"] = std::string( sanitizer != nullptr ? sanitizer : "" ) + ":quarantine_size_mb=0";

    TestGame::Result result = game.run( {"-maxfps"}, 300.0, environment );
    EXPECT_EQ( result.status, 0 ) << result.output;

    std::vector<std::string> marks = s_lines( game.read( "frames.txt" ) );
    ASSERT_EQ( marks.size(), 2u ) << game.read( "frames.txt" );

    long settled = std::atol( marks[0].c_str() + marks[0].find( ' ' ) );
    long last = std::atol( marks[1].c_str() + marks[1].find( ' ' ) );
    ASSERT_GT( settled, 0 );

    // A leak of even a few hundred bytes a frame shows as megabytes over the run.
    EXPECT_LT( last - settled, 2048 ) << "after 1,000 frames " << settled << " kB, after 10,000 " << last << " kB";
}

TEST( ProgramTest, TheSystemsRequestToCloseBreaksIntoAScriptThatNeverReturnsOrSleepsAndTheSettingsAreSaved )
{
    struct Case
    {
        const char * name;
        const char * stuck;
        const char * run;
    };

    // The stuck script notes that it runs, then loops without end or sleeps for minutes or days.
    const char * loop = "    while True:\n        pass\n";
    const Case cases[] = {
        {"a loop in onRun", loop, "    _stuck()\n"},
        {"a loop in a schedule callback", loop, "    Tavik.schedule(1.0, _stuck)\n"},
        {"ten minutes asleep in a schedule callback", "    Tavik.sleep(600000)\n", "    Tavik.schedule(1.0, _stuck)\n"},
        {"49 days asleep in onRun", "    Tavik.sleep(-1)\n", "    _stuck()\n"}
    };

    for( const Case & c : cases )
    {
        std::string source = personality();
        source +=
            "import time\n"
            "\n"
            "def onCreateAccount(accountID):\n"
            "    Tavik.addSetting('Volume', '80', None)\n"
            "\n"
            "def _stuck(*args):\n"
            "    open('stuck.txt', 'w').close()\n";
        source += c.stuck;
        source +=
            "\n"
            // The shut-down's own sleep comes after the request was taken: it lasts its whole time.
            "def onCloseWindow(*args):\n"
            "    _note('onCloseWindow')\n"
            "    begin = time.monotonic()\n"
            "    Tavik.sleep(300)\n"
            "    with open('slept.txt', 'w') as out:\n"
            "        out.write(str(time.monotonic() - begin >= 0.3))\n"
            "    return True\n"
            "\n"
            "def onRun(*args):\n"
            "    _note('onRun')\n"
            "    Tavik.createAccount()\n"
            "    Tavik.changeSetting('Volume', '15')\n";
        source += c.run;

        TestGame game;
        ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

        // One request, once the script is stuck; the end is waited for.
        int requests = 0;
        std::chrono::steady_clock::time_point requested;
        TestGame::Result result = game.run( {"-console"}, 120.0, {}, [&game, &requests, &requested]( int _pid ) {
            if( requests == 0 && game.exists( "stuck.txt" ) == true )
            {
                ::kill( _pid, SIGTERM );
                requested = std::chrono::steady_clock::now();
                ++requests;
            }
        } );

        const double secondsToEnd = std::chrono::duration<double>( std::chrono::steady_clock::now() - requested ).count();

        EXPECT_EQ( requests, 1 ) << c.name;
        ASSERT_EQ( result.status, 0 ) << c.name << "\n" << result.output;
        EXPECT_LT( secondsToEnd, 15.0 ) << c.name;
        EXPECT_NE( result.output.find( "KeyboardInterrupt" ), std::string::npos ) << c.name << "\n" << result.output;

        std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
        std::vector<std::string> tail( calls.end() - std::min<std::size_t>( calls.size(), 4 ), calls.end() );
        EXPECT_EQ( tail, (std::vector<std::string>{"onCloseWindow", "onAccountFinalize", "onFinalize", "onDestroy"}) ) << c.name;
        EXPECT_EQ( game.read( "slept.txt" ), "True" ) << c.name;

        EXPECT_NE( game.read( "../data/Dovaline/TestGame/accounts.ini" ).find( "Account = Player_1\n" ), std::string::npos ) << c.name;
        EXPECT_NE( game.read( "../data/Dovaline/TestGame/Player_1/settings.ini" ).find( "Volume = 15\n" ), std::string::npos ) << c.name;
    }
}

TEST( ProgramTest, AScriptThatSwallowsTheBreakAndSleepsAgainStaysIdleUntilTheSecondRequestEndsIt )
{
    struct Case
    {
        const char * name;
        const char * except;
    };

    // Older game scripts swallow every exception, the break among them.
    const Case cases[] = {
        {"except BaseException", "        except BaseException:\n"},
        {"a bare except", "        except:\n"}
    };

    for( const Case & c : cases )
    {
        std::string source = personality();
        source +=
            "def _stuck(*args):\n"
            "    open('stuck.txt', 'w').close()\n"
            "    while True:\n"
            "        try:\n"
            "            Tavik.sleep(1000)\n";
        source += c.except;
        source +=
            "            with open('swallowed.txt', 'a') as out:\n"
            "                out.write('swallowed\\n')\n"
            "\n"
            "def onRun(*args):\n"
            "    _note('onRun')\n"
            "    Tavik.schedule(1.0, _stuck)\n";

        TestGame game;
        ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

        // One request while the script sleeps; once it has swallowed the break, two seconds of
        // the process's processor time are read, then the second request of the kind ends it.
        int requests = 0;
        double cpuBefore = -1.0;
        double cpuSeconds = -1.0;
        std::chrono::steady_clock::time_point swallowed;
        TestGame::Result result = game.run( {"-console"}, 120.0, {}, [&]( int _pid ) {
            if( requests == 0 && s_asleepAfter( game, "stuck.txt", _pid ) == true )
            {
                ::kill( _pid, SIGTERM );
                ++requests;
            }
            else if( requests == 1 && cpuBefore < 0.0 && game.exists( "swallowed.txt" ) == true )
            {
                cpuBefore = s_processorSeconds( _pid );
                swallowed = std::chrono::steady_clock::now();
            }
            else if( requests == 1 && cpuBefore >= 0.0 && std::chrono::steady_clock::now() - swallowed >= std::chrono::seconds( 2 ) )
            {
                cpuSeconds = s_processorSeconds( _pid ) - cpuBefore;
                ::kill( _pid, SIGTERM );
                ++requests;
            }
        } );

        EXPECT_EQ( requests, 2 ) << c.name << "\n" << result.output;
        EXPECT_EQ( result.status, -2 ) << c.name << "\n" << result.output;
        EXPECT_EQ( result.signal, SIGTERM ) << c.name;

        // The break came once, and the sleeps after it lasted their time: a process spinning
        // through them would use close to the two seconds.
        EXPECT_EQ( game.read( "swallowed.txt" ), "swallowed\n" ) << c.name;
        EXPECT_GE( cpuSeconds, 0.0 ) << c.name;
        EXPECT_LT( cpuSeconds, 0.4 ) << c.name;
    }
}

TEST( ProgramTest, ARequestDuringTheShutDownCutsTheSleepItCameInAndTheLaterSleepsLastTheirTime )
{
    // The game quits by itself; the request comes while onFinalize sleeps, and the break that
    // follows leaves onFinalize through its finally.
    std::string source = personality();
    source +=
        "import time\n"
        "\n"
        "def onCreateAccount(accountID):\n"
        "    Tavik.addSetting('Volume', '80', None)\n"
        "\n"
        "def onRun(*args):\n"
        "    _note('onRun')\n"
        "    Tavik.createAccount()\n"
        "    Tavik.changeSetting('Volume', '15')\n"
        "    raise SystemExit(0)\n"
        "\n"
        "def _timed(name, milliseconds):\n"
        "    begin = time.monotonic()\n"
        "    try:\n"
        "        Tavik.sleep(milliseconds)\n"
        "    finally:\n"
        "        with open(name, 'w') as out:\n"
        "            out.write('%.3f' % (time.monotonic() - begin))\n"
        "\n"
        "def onFinalize(*args):\n"
        "    _note('onFinalize')\n"
        "    open('finalizing.txt', 'w').close()\n"
        "    _timed('finalize.txt', 3000)\n"
        "\n"
        "def onDestroy(*args):\n"
        "    _note('onDestroy')\n"
        "    _timed('destroy.txt', 1000)\n";

    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

    int requests = 0;
    TestGame::Result result = game.run( {"-console"}, 120.0, {}, [&game, &requests]( int _pid ) {
        if( requests == 0 && s_asleepAfter( game, "finalizing.txt", _pid ) == true )
        {
            ::kill( _pid, SIGTERM );
            ++requests;
        }
    } );

    EXPECT_EQ( requests, 1 );
    ASSERT_EQ( result.status, 0 ) << result.output;
    EXPECT_NE( result.output.find( "KeyboardInterrupt" ), std::string::npos ) << result.output;

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    std::vector<std::string> tail( calls.end() - std::min<std::size_t>( calls.size(), 2 ), calls.end() );
    EXPECT_EQ( tail, (std::vector<std::string>{"onFinalize", "onDestroy"}) );

    // A sleep that never came back would leave its file missing, which reads as 0 s.
    ASSERT_TRUE( game.exists( "finalize.txt" ) && game.exists( "destroy.txt" ) );
    EXPECT_LT( std::atof( game.read( "finalize.txt" ).c_str() ), 2.0 ) << game.read( "finalize.txt" );
    EXPECT_GE( std::atof( game.read( "destroy.txt" ).c_str() ), 1.0 ) << game.read( "destroy.txt" );

    EXPECT_NE( game.read( "../data/Dovaline/TestGame/accounts.ini" ).find( "Account = Player_1\n" ), std::string::npos );
    EXPECT_NE( game.read( "../data/Dovaline/TestGame/Player_1/settings.ini" ).find( "Volume = 15\n" ), std::string::npos );
}

TEST( ProgramTest, ADamagedAccountsFileIsKeptAsideAndTheNextStartSelectsTheAccountMadeAfterIt )
{
    std::string source = personality();
    source +=
        "def onRun(*args):\n"
        "    _note('onRun')\n"
        "    if Tavik.hasCurrentAccount() is False:\n"
        "        Tavik.createAccount()\n"
        "    with open('account.txt', 'w') as out:\n"
        "        out.write(Tavik.getCurrentAccountName())\n";

    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

    // Cut off while it was written.
    const std::string damaged = "[SETTINGS]\nAccountEnume";
    game.write( "../data/Dovaline/TestGame/accounts.ini", damaged );

    TestGame::Result first = game.runUntilReady( {"-console"}, "ready.txt" );
    ASSERT_EQ( first.status, 0 ) << first.output;

    const std::string account = game.read( "account.txt" );
    ASSERT_FALSE( account.empty() );

    EXPECT_NE( first.output.find( "AccountManager::saveAccountsInfo accounts 'accounts.ini' could not be read: kept as 'accounts.ini.damaged', a new 'accounts.ini' lists the accounts of this session" ), std::string::npos ) << first.output;
    EXPECT_EQ( game.read( "../data/Dovaline/TestGame/accounts.ini.damaged" ), damaged );

    // The second start notes its own.
    ::unlink( (game.folder() + "/account.txt").c_str() );
    ::unlink( (game.folder() + "/ready.txt").c_str() );

    TestGame::Result second = game.runUntilReady( {"-console"}, "ready.txt" );
    ASSERT_EQ( second.status, 0 ) << second.output;

    EXPECT_EQ( game.read( "account.txt" ), account );
    EXPECT_FALSE( game.exists( "../data/Dovaline/TestGame/accounts.ini.damaged.1" ) );
}

TEST( ProgramTest, ASaveThatMeetsTheFileSizeLimitFailsAndTheFileBeforeStays )
{
    std::string source = personality();
    source +=
        "import os\n"
        "\n"
        "def onRun(*args):\n"
        "    _note('onRun')\n"
        "    Tavik.createAccount()\n"
        "    _note('small ' + str(Tavik.writeUserBinaryFile('save.dat', b'small save')))\n"
        "    _note('large ' + str(Tavik.writeUserBinaryFile('save.dat', os.urandom(1 << 20))))\n"
        "    _note('back ' + str(Tavik.loadUserBinaryFile('save.dat')))\n";

    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

    // Far above what the log and the other files take, far below the large save.
    game.limitFileSize( 256 * 1024 );

    TestGame::Result result = game.runUntilReady( {"-console"}, "ready.txt" );
    ASSERT_EQ( result.status, 0 ) << result.signal << "\n" << result.output;

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    for( const char * line : {"small True", "large False", "back b'small save'"} )
    {
        EXPECT_NE( std::find( calls.begin(), calls.end(), line ), calls.end() ) << line << "\n" << game.read( "calls.txt" );
    }

    EXPECT_NE( result.output.find( "Account::writeBinaryFile 'Player_1/save.dat' not written, the file before stays" ), std::string::npos ) << result.output;
    EXPECT_FALSE( game.exists( "../data/Dovaline/TestGame/Player_1/save.dat.~write" ) );

    // The orderly shut-down ran to its end.
    std::vector<std::string> tail( calls.end() - std::min<std::size_t>( calls.size(), 3 ), calls.end() );
    EXPECT_EQ( tail, (std::vector<std::string>{"onAccountFinalize", "onFinalize", "onDestroy"}) );
}

TEST( ProgramTest, AGameThatImportsRandomAndItertoolsEndsCleanly )
{
    // Under the sanitizers' pass the run ends with a leak check. What the interpreter keeps of
    // these modules past its end is suppressed by frames of the interpreter that only the slow
    // unwinder reaches (scripts/lsan.supp).
    std::string source = personality();
    source +=
        "import itertools\n"
        "import random\n"
        "\n"
        "def onRun(*args):\n"
        "    _note('onRun')\n"
        "    numbers = random.Random(7)\n"
        "    picked = list(itertools.islice(itertools.cycle([numbers.randint(1, 6) for _ in range(4)]), 6))\n"
        "    _note('picked ' + str(len(picked)))\n";

    TestGame game;
    ASSERT_TRUE( game.make( "", {{"Personality", source}} ) ) << game.error();

    const char * sanitizer = std::getenv( "ASAN_OPTIONS" );
    std::map<std::string, std::string> environment = {{"ASAN_OPTIONS", std::string( sanitizer != nullptr ? sanitizer : "" ) + ":fast_unwind_on_malloc=0"}};

    TestGame::Result result = game.runUntilReady( {"-console"}, "ready.txt", 120.0, environment );

    EXPECT_EQ( result.status, 0 ) << result.output;
    EXPECT_EQ( result.output.find( "LeakSanitizer" ), std::string::npos ) << result.output;

    std::vector<std::string> calls = s_lines( game.read( "calls.txt" ) );
    EXPECT_NE( std::find( calls.begin(), calls.end(), "picked 6" ), calls.end() ) << game.read( "calls.txt" );
}
