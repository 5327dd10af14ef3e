// The game's set-up from its resource-pack settings, as the program reads them at start-up: which
// packs are mounted for the platform, the development flag and the preload switch, and a list
// that names a section the file does not have.

#include "Support/Application/GameFiles.h"
#include "Support/Application/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using DovalineTest::TestGame;

    namespace GameFiles = DovalineTest::GameFiles;

    struct Pack
    {
        const char * name;
        // The section's keys beyond Name and Path; no pack gives a Type, so each is a folder.
        const char * keys;
        bool mounted;
    };

    // The program's platform is "WIN" when game.ini names none.
    const Pack s_packs[] = {
        {"ThisPlatform", "Platform = WIN\n", true},
        {"OtherPlatform", "Platform = MAC\n", false},
        {"AnyPlatform", "", true},
        {"DevOnly", "Dev = 1\n", false},
        {"NotDev", "Dev = 0\n", true},
        {"NoPreload", "PreLoad = 0\n", false},
        {"PreloadOne", "PreLoad = 1\n", true},
        {"PreloadTwo", "PreLoad = 2\n", true},
        {"PreloadWord", "PreLoad = yes\n", true}
    };

    // Writes "name 0|1" for each pack as the game prepares, then ends the run before the window.
    std::string s_personality()
    {
        std::string names;
        for( const Pack & pack : s_packs )
        {
            names += std::string( "'" ) + pack.name + "', ";
        }

        return GameFiles::personality(
            "def onPreparation(debug):\n"
            "    with open('packs.txt', 'w') as out:\n"
            "        for name in (" + names + "):\n"
            "            out.write('%s %d\\n' % (name, Tavik.existFile(name, 'marker.txt')))\n"
            "    return True\n"
            "\n"
            "def onRun():\n"
            "    raise SystemExit(0)\n" );
    }

    std::string s_resources( const std::vector<std::string> & _list )
    {
        std::string text = "[GAME_RESOURCES]\n";
        for( const std::string & entry : _list )
        {
            text += entry + "\n";
        }

        text += "[Base]\nName = Base\nType = dir\nPath = Base/\nDescription = pak.bin\n";

        for( const Pack & pack : s_packs )
        {
            text += std::string( "[" ) + pack.name + "]\nName = " + pack.name + "\nPath = " + pack.name + "/\n" + pack.keys;
        }

        return text;
    }

    bool s_make( TestGame & _game, const std::vector<std::string> & _list )
    {
        if( _game.make( "", {{"Personality", s_personality()}} ) == false )
        {
            return false;
        }

        for( const Pack & pack : s_packs )
        {
            _game.write( std::string( pack.name ) + "/marker.txt", pack.name );
        }

        _game.write( "resources.ini", s_resources( _list ) );

        return true;
    }
}

TEST( ApplicationSetupTest, PacksAreMountedByPlatformDevelopmentFlagAndPreloadWhateverTheProgramsMode )
{
    std::vector<std::string> list = {"ResourcePack = Base"};
    std::string expected;

    for( const Pack & pack : s_packs )
    {
        list.push_back( std::string( "ResourcePack = " ) + pack.name );
        expected += std::string( pack.name ) + (pack.mounted == true ? " 1\n" : " 0\n");
    }

    // A pack for development only stays out also of a development run.
    const std::vector<std::string> modes[] = {{"-console"}, {"-console", "-dev"}};

    for( const std::vector<std::string> & arguments : modes )
    {
        TestGame game;
        ASSERT_TRUE( s_make( game, list ) ) << game.error();

        TestGame::Result result = game.run( arguments );

        EXPECT_EQ( result.status, 0 ) << arguments.back() << "\n" << result.output;
        EXPECT_EQ( game.read( "packs.txt" ), expected ) << arguments.back();
    }
}

TEST( ApplicationSetupTest, AListNamingAMissingSectionStopsTheSetUpBeforeTheLanguagePacks )
{
    TestGame game;
    ASSERT_TRUE( s_make( game, {"ResourcePack = Base", "ResourcePack = AnyPlatform", "ResourcePack = Missing", "ResourcePack = PreloadOne", "LanguagePack = AlsoMissing"} ) ) << game.error();

    TestGame::Result result = game.run( {"-console"} );

    EXPECT_EQ( result.status, 1 ) << result.output;

    const char * messages[] = {
        "Application::loadResourcePacks_ resources.ini invalid load resource pack no found section for 'Missing'",
        "Application::setup Invalid load resourcesPack setting :resources.ini",
        "Application create game failed"
    };

    for( const char * message : messages )
    {
        EXPECT_NE( result.output.find( message ), std::string::npos ) << message << "\n" << result.output;
    }

    EXPECT_EQ( result.output.find( "invalid load language pack" ), std::string::npos ) << result.output;
    EXPECT_FALSE( game.exists( "packs.txt" ) );
}
