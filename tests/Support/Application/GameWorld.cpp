/*
 * Builds a small game on disk in a temporary folder and brings the program's services up, in
 * dependency order, until a game has started. Tests then drive it through frames and capture its
 * sound. `start` keeps a single static world: the first call sets it up from `_game`, and later
 * calls return the same world without looking at their argument. `start_` writes the pak
 * description, data block, files, config and compiled scripts, then initializes services and
 * plug-ins. It stops at the first failed step with a line on stderr. `end_` runs once, from the
 * gtest environment's TearDown or the destructor, and undoes it all.
 */
#include "Support/Application/GameWorld.h"
#include "Support/Application/GameFiles.h"

#include "Support/Script/TestPlatform.h"
#include "Support/System/WaveCapture.h"
#include "Support/TestServices.h"

#include "pyz-compile/PyzCompiler.h"
#include "vellum-write/DescriptionCompiler.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"
#include "Codecs/SoundCodecPlugin/SoundCodecPlugin.h"
#include "Codecs/ZipPlugin/ZipPlugin.h"
#include "Services/PluginAmplifier/PluginAmplifier.h"
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"
#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace DovalineTest
{
    namespace
    {
        // Creates parent folders first, so keys like "sub/file" work. Any existing file is
        // truncated. The result is not checked by the callers in this file.
        bool s_write( const std::filesystem::path & _path, const std::string & _bytes )
        {
            std::filesystem::create_directories( _path.parent_path() );

            std::ofstream file( _path, std::ios::binary | std::ios::trunc );
            file.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );

            return file.good();
        }

        // What a failed step of the start had to say, for the test's own message.
        void s_fail( const std::string & _what )
        {
            std::fprintf( stderr, "GameWorld: %s\n", _what.c_str() );
        }

        // `_game.configuration` is appended after this section, so a game can add its own sections
        // to game.ini.
        const char s_gameIni[] =
            "[Project]\n"
            "Company = Dovaline\n"
            "Name = TestGame\n"
            "Version = 1\n";
    }

    GameWorld & GameWorld::start( const Game & _game )
    {
        static GameWorld world;

        // `m_root` is set as soon as `start_` gets a temporary folder, so a non-empty root marks a
        // world already started.
        if( world.m_root.empty() == true )
        {
            // The game ends after the last test, while everything it needs is still there: at
            // exit the interpreter's classes may be gone before the world.
            class Ending
                : public testing::Environment
            {
            public:
                void TearDown() override
                {
                    world.end_();
                }
            };

            // gtest takes ownership of the environment and calls its TearDown after the last test.
            testing::AddGlobalTestEnvironment( new Ending() );

            // Later calls return the world with this result unchanged.
            world.started = world.start_( _game );
        }

        return world;
    }

    GameWorld::GameWorld()
    {
        // Made before the world, they end after it. OpenAL reads its settings once, at the
        // process's first call into it.
        Tavik::TestServices::get();
        WaveCapture::install();
    }

    GameWorld::~GameWorld()
    {
        // Does nothing if TearDown has already ended the world, since `end_` is guarded by
        // `m_ended`.
        this->end_();
    }

    bool GameWorld::start_( const Game & _game )
    {
        // `mkdtemp` replaces the `XXXXXX` in `pattern` itself, so `pattern` then holds the created
        // path.
        char pattern[] = "/tmp/dovaline-world-XXXXXX";
        if( ::mkdtemp( pattern ) == nullptr )
        {
            s_fail( "no temporary folder" );

            return false;
        }

        m_root = pattern;

        const std::filesystem::path folder = m_root + "/game";

        // Pak description text; a Resources element is added only when the game has a data block,
        // and the whole is compiled to pak.bin.
        std::string pak = "<Pak>\n  <Scripts Path=\"scripts/\"/>\n";

        if( _game.data.empty() == false )
        {
            std::string block;
            VellumWriter::DescriptionCompiler compiler;

            if( compiler.compileFile( _game.data, block ) == false )
            {
                s_fail( "data block: " + compiler.getError() );

                return false;
            }

            s_write( folder / "Base/data.bin", block );
            pak += "  <Resources><Resource Path=\"data.bin\"/></Resources>\n";
        }

        pak += "</Pak>\n";

        std::string description;
        VellumWriter::DescriptionCompiler compiler;

        if( compiler.compileFile( pak, description ) == false )
        {
            s_fail( "pak description: " + compiler.getError() );

            return false;
        }

        s_write( folder / "Base/pak.bin", description );

        for( const std::pair<const std::string, std::string> & file : _game.files )
        {
            s_write( folder / ("Base/" + file.first), file.second );
        }

        for( const std::pair<const std::string, std::string> & file : _game.userFiles )
        {
            // Paths are relative to the user folder mounted as group "user" below.
            s_write( m_root + "/user/" + file.first, file.second );
        }

        // Made even when there are no user files, so mounting the "user" group below has a folder
        // to mount.
        std::filesystem::create_directories( m_root + "/user" );

        s_write( folder / "game.ini", s_gameIni + _game.configuration );
        s_write( folder / "resources.ini", GameFiles::resourcesIni );

        // The program runs in the game's folder, and the packs' paths are relative to it.
        std::error_code failed;
        // Saved so `end_` can step back out of `m_root` before deleting it.
        m_previousFolder = std::filesystem::current_path( failed ).string();
        std::filesystem::current_path( folder, failed );

        // The `error_code` overloads clear `failed` on success, so this checks the change into the
        // game folder.
        if( failed )
        {
            s_fail( "game folder: " + failed.message() );

            return false;
        }

        Tavik::TestServices & services = Tavik::TestServices::get();
        Tavik::ServiceProviderInterface * provider = services.provider();

        Tavik::FileServiceInterface * fileService = services.add<Tavik::FileServiceInterface>( &Tavik::serviceCreateFileService );

        if( fileService->initialize() == false || this->addPlugin_( &Tavik::initPluginWin32FileGroup ) == false )
        {
            s_fail( "file service" );

            return false;
        }

        // The nameless group is the game folder that the config and resource paths are read from;
        // "user" holds the user files.
        if( fileService->mountFileSystem( tessel::const_string::none(), this->cs( (folder.string() + "/").c_str() ), this->cs( "dir" ) ) == false
            || fileService->mountFileSystem( this->cs( "user" ), this->cs( (m_root + "/user/").c_str() ), this->cs( "dir" ) ) == false )
        {
            s_fail( "folders" );

            return false;
        }

        Tavik::ConfigServiceInterface * configService = services.add<Tavik::ConfigServiceInterface>( &Tavik::serviceCreateConfigService );

        if( configService->loadConfig( tessel::const_string::none(), this->cs( "game.ini" ) ) == false )
        {
            s_fail( "game.ini" );

            return false;
        }

        services.add<Tavik::ArchiveServiceInterface>( &Tavik::serviceCreateArchiveService );

        if( this->addPlugin_( &Tavik::initPluginZip ) == false || this->addPlugin_( &Tavik::initPluginLZ4 ) == false )
        {
            s_fail( "archivators" );

            return false;
        }

        services.threadService();

        // The sound system is created and initialized before the sound service, as in the sound
        // tests.
        soundSystem = services.add<Tavik::SoundSystemInterface>( &Tavik::serviceCreateSoundSystem );
        sound = services.add<Tavik::SoundServiceInterface>( &Tavik::serviceCreateSoundService );

        if( soundSystem->initialize() == false || sound->initialize( false, true ) == false )
        {
            s_fail( "sound" );

            return false;
        }

        m_script = services.add<Tavik::ScriptServiceInterface>( &Tavik::serviceCreateScriptService );

        if( m_script->initialize() == false )
        {
            s_fail( "script service" );

            return false;
        }

        // The compiler runs in the interpreter the script service started.
        for( const std::pair<const std::string, std::string> & module : _game.modules )
        {
            std::string pyz;
            std::string error;

            // Written to `Base/scripts/`, the Scripts path declared in the pak description.
            if( PyzCompiler::compileSource( module.second, module.first + ".py", pyz, error ) == false )
            {
                s_fail( module.first + ": " + error );

                return false;
            }

            s_write( folder / ("Base/scripts/" + module.first + ".pyz"), pyz );
        }

        Tavik::CodecServiceInterface * codecService = services.add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService );
        Tavik::DataServiceInterface * dataService = services.add<Tavik::DataServiceInterface>( &Tavik::serviceCreateDataService );
        services.cacheService();
        Tavik::InputServiceInterface * inputService = services.add<Tavik::InputServiceInterface>( &Tavik::serviceCreateInputService );

        if( codecService->initialize() == false || dataService->initialize() == false || inputService->initialize() == false )
        {
            s_fail( "codec, data or input service" );

            return false;
        }

        // Kept for the program's life, as the cached lookups keep it.
        static TestPlatform platform;
        provider->registerService( Tavik::PlatformInterface::getStaticServiceName(), &platform );

        application = services.add<Tavik::ApplicationInterface>( &Tavik::serviceCreateApplicationService );

        if( application->initialize( Tavik::String( _game.commandLine.c_str() ) ) == false )
        {
            s_fail( "application" );

            return false;
        }

        // Added after the application is initialized and before set-up reads the resources.
        if( this->addPlugin_( &Tavik::initPluginSoundCodec ) == false || this->addPlugin_( &Tavik::initPluginAmplifier ) == false )
        {
            s_fail( "built-in plug-ins" );

            return false;
        }

        application->setWindowSettings( Tavik::Resolution( 640, 480 ), 32, false, false );

        if( application->setup( this->cs( "Personality" ), this->cs( "eng" ), tessel::const_string::none(), this->cs( "resources.ini" ) ) == false )
        {
            s_fail( "set-up" );

            return false;
        }

        if( application->initGame( this->cs( "accounts.ini" ), Tavik::String() ) == false )
        {
            s_fail( "game start" );

            return false;
        }

        // Looked up only after `initGame`.
        game = Tavik::Helper::getService<Tavik::GameServiceInterface>( provider );

        // What the window's activation does.
        application->turnSound( true );

        return true;
    }

    // A plug-in whose initialize fails is destroyed here. Only initialized plug-ins enter
    // `m_plugins`, which `end_` finalizes and destroys.
    bool GameWorld::addPlugin_( bool (*_create)( Tavik::PluginInterface ** ) )
    {
        Tavik::PluginInterface * plugin = nullptr;

        if( _create( &plugin ) == false )
        {
            return false;
        }

        if( plugin->initialize( Tavik::TestServices::get().provider() ) == false )
        {
            plugin->destroy();

            return false;
        }

        m_plugins.push_back( plugin );

        return true;
    }

    void GameWorld::end_()
    {
        // Guards against the second call, from the destructor after TearDown.
        if( m_ended == true )
        {
            return;
        }

        m_ended = true;

        if( application != nullptr )
        {
            application->finalizeGame();

            // Plug-ins are finalized between `finalizeGame` and the application's finalize, but
            // only when an application was made. They are destroyed below in either case.
            for( Tavik::PluginInterface * plugin : m_plugins )
            {
                plugin->finalize();
            }

            application->finalize();
        }

        if( sound != nullptr )
        {
            sound->finalize();
        }

        if( soundSystem != nullptr )
        {
            soundSystem->finalize();
        }

        if( m_script != nullptr )
        {
            m_script->finalize();
        }

        for( Tavik::PluginInterface * plugin : m_plugins )
        {
            plugin->destroy();
        }

        m_plugins.clear();

        if( m_root.empty() == false )
        {
            std::error_code ignored;
            // The process leaves `m_root` before the folder is removed.
            std::filesystem::current_path( m_previousFolder, ignored );
            std::filesystem::remove_all( m_root, ignored );
        }
    }

    tessel::const_string GameWorld::cs( const char * _text ) const
    {
        return Tavik::Helper::stringizeString( Tavik::TestServices::get().provider(), _text, (std::size_t)-1 );
    }

    void GameWorld::frame( float _milliseconds )
    {
        // `tick` runs only when `beginUpdate` allows it; `endUpdate` always runs, to close the
        // frame.
        if( application->beginUpdate() == true )
        {
            application->tick( _milliseconds );
        }

        application->endUpdate();
    }

    // Checks `_done` after each frame, so the result counts the frames run. For example, `_limit`
    // 10 with `_done` true after the third frame returns 3. A condition that never holds returns
    // `_limit`, and `_limit` 0 runs no frames.
    int GameWorld::framesUntil( const std::function<bool()> & _done, float _milliseconds, int _limit )
    {
        int frames = 0;

        while( frames != _limit )
        {
            this->frame( _milliseconds );
            ++frames;

            if( _done() == true )
            {
                break;
            }
        }

        return frames;
    }

    bool GameWorld::playUntil( const std::function<bool()> & _done, std::uint32_t _limit )
    {
        // The sound service is ticked for up to `_limit` milliseconds, or until `_done` holds.
        WaveCapture::play( sound, static_cast<int>(_limit), _done );

        // `_done` is asked again, so the result says whether the condition held when playing
        // stopped.
        return _done();
    }

    std::vector<std::int16_t> GameWorld::capture()
    {
        return WaveCapture::capture( soundSystem );
    }

    std::string GameWorld::userFile( const std::string & _path ) const
    {
        std::ifstream file( m_root + "/user/" + _path, std::ios::binary );

        // A missing file gives an empty string, since the failed stream yields no characters.
        return std::string( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
    }
}
