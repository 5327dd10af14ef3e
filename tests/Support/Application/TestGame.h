#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace DovalineTest
{
    // A game folder made for one test, and the program started in it as a process. The folder
    // holds application.ini, the game configuration game.ini, the resource-pack settings
    // resources.ini and the folder pak Base, whose description and compiled scripts the tools
    // vellum-write and pyz-compile make; the player's data folder lies beside it. Both are
    // removed with the object.
    class TestGame
    {
    public:
        // The program, the tools and the minimal game's files as the build made them.
        static const char * programPath();
        static const char * vellumWritePath();
        static const char * pyzCompilePath();

        // The library that, preloaded into the program, counts its frames: the environment of
        // a run that writes "count residentKilobytes" into _report at each of _marks (rising)
        // and asks the program to close at the last one.
        static std::map<std::string, std::string> frameCounter( const std::vector<unsigned long> & _marks, const std::string & _report );

        // This process's environment as NAME=value entries, with what a run needs to go without
        // a display or sound device (SDL's offscreen video and dummy audio, OpenAL's null output,
        // software OpenGL) and then _variables added or replaced.
        static std::vector<std::string> headlessEnvironment( const std::map<std::string, std::string> & _variables = {} );

    public:
        TestGame();
        ~TestGame();

        TestGame( const TestGame & ) = delete;
        TestGame & operator = ( const TestGame & ) = delete;

    public:
        // The minimal game: application.ini and resources.ini naming game.ini and the pak Base,
        // game.ini with _configuration (a windowed game of 640 x 480 when it says nothing else),
        // the pak's description and its scripts, each module by name ("Personality" is the one
        // the game starts). False, with the tool's output in error(), when a tool fails.
        bool make( const std::string & _configuration, const std::map<std::string, std::string> & _modules );

        // A file of the game folder, relative to it; folders on the way are made.
        void write( const std::string & _path, const std::string & _content ) const;
        std::string read( const std::string & _path ) const;
        bool exists( const std::string & _path ) const;

        // The pak's description file from its XML form (vellum-write) and its scripts from
        // Python sources (pyz-compile).
        bool writeDescription( const std::string & _path, const std::string & _xml );
        bool compileScripts( const std::string & _sourceFolder, const std::string & _outputFolder );

    public:
        struct Result
        {
            // The exit status, or -1 for a program that did not end by itself in time and was
            // killed, -2 for one ended by a signal.
            int status = -1;
            int signal = 0;
            std::string output;
            double seconds = 0.0;
            // The process's peak resident memory.
            long peakKilobytes = 0;
        };

        // Called every few milliseconds while the program runs, with its process id.
        typedef std::function<void( int _pid )> TWatch;

        // The program in the game folder with _arguments (each one argument) and the headless
        // environment; _environment adds or replaces variables. Killed after _timeoutSeconds.
        Result run( const std::vector<std::string> & _arguments, double _timeoutSeconds = 60.0, const std::map<std::string, std::string> & _environment = {}, const TWatch & _watch = TWatch() ) const;

        // The runs that follow may write no file past _bytes (as "ulimit -f" sets it); 0 lifts
        // the limit.
        void limitFileSize( std::uint64_t _bytes );

        // Runs the program and asks it to close, as the system does (SIGTERM), once the file
        // _readyFile of the game folder exists.
        Result runUntilReady( const std::vector<std::string> & _arguments, const std::string & _readyFile, double _timeoutSeconds = 60.0, const std::map<std::string, std::string> & _environment = {} ) const;

    public:
        const std::string & folder() const { return m_game; }

        // Where a player's run keeps the data of the company and project game.ini names.
        std::string userFolder() const;

        // The text of the user folder's Game.log, or of the newest Game_*.log of a development
        // run (in the game's folder "User").
        std::string log( bool _development = false ) const;

        const std::string & error() const { return m_error; }

    private:
        bool runTool_( const std::vector<std::string> & _arguments );

    private:
        std::string m_root;
        std::string m_game;
        std::string m_data;
        std::string m_error;
        std::uint64_t m_fileSizeLimit = 0;
    };

    // The lines of _text that contain one of _needles, in order, each once: the first line
    // holding each needle, searched after the line found for the one before. Empty strings
    // stand for needles that were not found in that order.
    std::vector<std::string> findInOrder( const std::string & _text, const std::vector<std::string> & _needles );
}
