#pragma once

#include "Interface/Application/GameServiceInterface.h"
#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tavik
{
    class PluginInterface;
    class ScriptServiceInterface;
}

namespace DovalineTest
{
    // A game run inside the test program, as the program runs it but without its window: the
    // services the platform starts first (files with the game's folder and the user folder,
    // the configuration read from game.ini, archives, threads, OpenAL Soft writing what it plays
    // to a wave file, sound, script, codec, data and input services, the sound codec and the
    // music player), then the application service, which sets the game up from resources.ini
    // and starts it. Like the program, the test program then works in the game's folder. The game's folder pak Base holds the modules, compiled, a data block,
    // compiled, and other files. One game per test program, since service lookups keep what
    // they find; it ends, and its folders go, after the last test.
    class GameWorld
    {
    public:
        struct Game
        {
            // Sections added to game.ini (a project "Dovaline" / "TestGame" of version 1).
            std::string configuration;
            // Module name to Python source; "Personality" is the one the game starts.
            std::map<std::string, std::string> modules;
            // The XML of the pak's data block, or nothing.
            std::string data;
            // Further files of the pak and files already in the user folder, by path.
            std::map<std::string, std::string> files;
            std::map<std::string, std::string> userFiles;
            std::string commandLine;
        };

        // Starts the game on the first call; later calls give the same world whatever they ask.
        static GameWorld & start( const Game & _game );

    public:
        // Whether the set-up and the game's start succeeded; the log says why not.
        bool started = false;

        Tavik::ApplicationInterface * application = nullptr;
        Tavik::GameServiceInterface * game = nullptr;
        Tavik::SoundServiceInterface * sound = nullptr;
        Tavik::SoundSystemInterface * soundSystem = nullptr;

    public:
        tessel::const_string cs( const char * _text ) const;

        // One frame of the program's loop with a frame time of _milliseconds, without drawing.
        void frame( float _milliseconds );

        // Such frames until _done answers true after one, at most _limit: how many ran.
        int framesUntil( const std::function<bool()> & _done, float _milliseconds, int _limit );

        // Ticks the sound service alone with the time that really passes until _done answers
        // true; whether it did. _limit only bounds a sound that never gets there.
        bool playUntil( const std::function<bool()> & _done, std::uint32_t _limit = 20000 );

        // Left-channel samples of what was played since the last capture.
        std::vector<std::int16_t> capture();

        // A file of the user folder, relative to it.
        std::string userFile( const std::string & _path ) const;

    private:
        GameWorld();
        ~GameWorld();

        bool start_( const Game & _game );
        // A built-in plug-in, kept to be finalised and destroyed at the end.
        bool addPlugin_( bool (*_create)( Tavik::PluginInterface ** ) );
        void end_();

    private:
        std::string m_root;
        std::string m_previousFolder;
        bool m_ended = false;
        Tavik::ScriptServiceInterface * m_script = nullptr;
        std::vector<Tavik::PluginInterface *> m_plugins;
    };
}
