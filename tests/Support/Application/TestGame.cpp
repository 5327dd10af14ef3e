/*
 * Builds a throwaway game folder under /tmp, with a "game" folder and a player data folder beside
 * it, and runs the program in it as a child process. make writes the ini files and Python sources,
 * then makes the pak Base by running the two build tools through the shell; the output of the last
 * tool run is kept as error(). run spawns the program in the game folder with the headless
 * environment, sends its standard output and errors to output.txt, and polls it until it ends or
 * the timeout kills it. runUntilReady adds a watcher that sends SIGTERM once a file appears, and
 * the destructor removes the whole tree.
 */
#include "Support/Application/TestGame.h"
#include "Support/Application/GameFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's own environment, which headlessEnvironment copies.
extern char ** environ;

namespace DovalineTest
{
    namespace
    {
        // Makes every parent folder of _path but not its last part, unless _path ends in '/'; for
        // example "/tmp/r/game/source/a.py" makes /tmp, /tmp/r, /tmp/r/game and
        // /tmp/r/game/source. Searching from index 1 skips the root's slash, and mkdir errors such
        // as an existing folder are ignored.
        void s_makeFolders( const std::string & _path )
        {
            for( std::string::size_type slash = _path.find( '/', 1 ); slash != std::string::npos; slash = _path.find( '/', slash + 1 ) )
            {
                ::mkdir( _path.substr( 0, slash ).c_str(), 0777 );
            }
        }

        // The whole file as bytes; a file that cannot be opened gives an empty string.
        std::string s_readFile( const std::string & _path )
        {
            std::ifstream file( _path, std::ios::binary );

            return std::string( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
        }

        // Paths relative to the game folder, which the program takes as its working folder.
        const char s_applicationIni[] =
            "[Game]\n"
            "Path = game.ini\n"
            "[Resource]\n"
            "Path = resources.ini\n";

        // Used when make gets an empty configuration; Company and Name give the
        // "Dovaline/TestGame" part of userFolder().
        const char s_gameIni[] =
            "[Project]\n"
            "Company = Dovaline\n"
            "Name = TestGame\n"
            "Version = 1\n"
            "[Window]\n"
            "Size = 640 480\n"
            "Fullscreen = 0\n"
            "VSync = 0\n"
            "[Locale]\n"
            "Default = eng\n";

        // The scripts path matches "Base/scripts", where make compiles the modules.
        const char s_pakXml[] =
            "<Pak>\n"
            "  <Scripts Path=\"scripts/\"/>\n"
            "</Pak>\n";
    }

    // The paths come from macros the build defines.
    const char * TestGame::programPath()
    {
        return DOVALINE_PROGRAM_PATH;
    }

    const char * TestGame::vellumWritePath()
    {
        return DOVALINE_VELLUM_WRITE_PATH;
    }

    const char * TestGame::pyzCompilePath()
    {
        return DOVALINE_PYZ_COMPILE_PATH;
    }

    // The marks are joined with a trailing space, so {10, 20} gives "10 20 ".
    std::map<std::string, std::string> TestGame::frameCounter( const std::vector<unsigned long> & _marks, const std::string & _report )
    {
        std::string marks;
        for( unsigned long mark : _marks )
        {
            marks += std::to_string( mark ) + " ";
        }

        // Libraries the run preloads already stay: the leak-checked run preloads the graphics
        // driver so that it is still loaded, and what it keeps still reachable, at the check.
        std::string preload = DOVALINE_FRAME_COUNTER_PATH;
        const char * preloaded = std::getenv( "LD_PRELOAD" );
        // An unset or empty LD_PRELOAD adds nothing, so the counter library stands alone and comes
        // first otherwise.
        if( preloaded != nullptr && *preloaded != '\0' )
        {
            preload += std::string( " " ) + preloaded;
        }

        return {{"LD_PRELOAD", preload}, {"DOVALINE_FRAME_MARKS", marks}, {"DOVALINE_FRAME_REPORT", _report}};
    }

    std::vector<std::string> TestGame::headlessEnvironment( const std::map<std::string, std::string> & _variables )
    {
        // A map keeps one entry per name, with later assignments replacing earlier ones, and gives
        // the entries sorted by name.
        std::map<std::string, std::string> environment;
        for( char ** variable = environ; *variable != nullptr; ++variable )
        {
            // The split is at the first '=', so values may themselves hold '='; entries without
            // one are dropped.
            const char * equal = std::strchr( *variable, '=' );
            if( equal != nullptr )
            {
                environment[std::string( static_cast<const char *>(*variable), equal )] = equal + 1;
            }
        }

        // These replace inherited values, but _variables come after them and can replace them in
        // turn.
        environment["SDL_VIDEODRIVER"] = "offscreen";
        environment["SDL_AUDIODRIVER"] = "dummy";
        environment["ALSOFT_DRIVERS"] = "null";
        environment["LIBGL_ALWAYS_SOFTWARE"] = "1";

        for( const std::pair<const std::string, std::string> & variable : _variables )
        {
            environment[variable.first] = variable.second;
        }

        std::vector<std::string> entries;
        for( const std::pair<const std::string, std::string> & variable : environment )
        {
            entries.push_back( variable.first + "=" + variable.second );
        }

        return entries;
    }

    TestGame::TestGame()
    {
        // mkdtemp fills in the X's in place; when it fails m_root stays empty and the destructor
        // removes nothing.
        char pattern[] = "/tmp/dovaline-game-XXXXXX";
        if( ::mkdtemp( pattern ) != nullptr )
        {
            m_root = pattern;
        }

        m_game = m_root + "/game";
        m_data = m_root + "/data";

        ::mkdir( m_game.c_str(), 0777 );
        ::mkdir( m_data.c_str(), 0777 );
    }

    TestGame::~TestGame()
    {
        if( m_root.empty() == true )
        {
            return;
        }

        ::nftw( m_root.c_str(), []( const char * _path, const struct stat *, int _type, struct FTW * ) {
            // FTW_DEPTH visits a folder's contents before the folder, so rmdir only ever meets
            // emptied folders; FTW_PHYS unlinks symbolic links rather than following them. A
            // nonzero return stops the walk.
            return _type == FTW_DP ? ::rmdir( _path ) : ::unlink( _path );
        }, 16, FTW_DEPTH | FTW_PHYS );
    }

    // The sources must be written before the tools run. The && runs compileScripts only when the
    // description succeeded, so error() holds the failing tool's output.
    bool TestGame::make( const std::string & _configuration, const std::map<std::string, std::string> & _modules )
    {
        this->write( "application.ini", s_applicationIni );
        this->write( "resources.ini", GameFiles::resourcesIni );
        this->write( "game.ini", _configuration.empty() == true ? std::string( s_gameIni ) : _configuration );

        for( const std::pair<const std::string, std::string> & module : _modules )
        {
            // The module name becomes the file name, and compileScripts compiles the whole source
            // folder.
            this->write( "source/" + module.first + ".py", module.second );
        }

        return this->writeDescription( "Base/pak.bin", s_pakXml )
            && this->compileScripts( "source", "Base/scripts" );
    }

    void TestGame::write( const std::string & _path, const std::string & _content ) const
    {
        std::string path = m_game + "/" + _path;
        s_makeFolders( path );

        // The stream truncates an existing file; failures to open or write are not reported.
        std::ofstream file( path, std::ios::binary );
        file << _content;
    }

    std::string TestGame::read( const std::string & _path ) const
    {
        return s_readFile( m_game + "/" + _path );
    }

    bool TestGame::exists( const std::string & _path ) const
    {
        struct stat info;

        return ::stat( (m_game + "/" + _path).c_str(), &info ) == 0;
    }

    bool TestGame::writeDescription( const std::string & _path, const std::string & _xml )
    {
        // The XML lies under source/ at the output path plus ".xml", so "Base/pak.bin" is read
        // from source/Base/pak.bin.xml and written to game/Base/pak.bin.
        std::string xml = "source/" + _path + ".xml";
        this->write( xml, _xml );

        std::string output = m_game + "/" + _path;
        s_makeFolders( output );

        return this->runTool_( {vellumWritePath(), m_game + "/" + xml, output} );
    }

    bool TestGame::compileScripts( const std::string & _sourceFolder, const std::string & _outputFolder )
    {
        // The trailing slash makes s_makeFolders create the output folder itself.
        std::string output = m_game + "/" + _outputFolder + "/";
        s_makeFolders( output );

        return this->runTool_( {pyzCompilePath(), m_game + "/" + _sourceFolder, output} );
    }

    bool TestGame::runTool_( const std::vector<std::string> & _arguments )
    {
        // Each tool run overwrites tool.log, so m_error reflects only the latest run.
        std::string log = m_root + "/tool.log";

        std::string command;
        for( const std::string & argument : _arguments )
        {
            // Single quotes keep arguments containing spaces as one shell word.
            command += "'" + argument + "' ";
        }

        command += "> '" + log + "' 2>&1";

        // system gives the shell's wait status, which is 0 only when the command exited with 0.
        int status = std::system( command.c_str() );

        m_error = s_readFile( log );

        return status == 0;
    }

    void TestGame::limitFileSize( std::uint64_t _bytes )
    {
        m_fileSizeLimit = _bytes;
    }

    TestGame::Result TestGame::runUntilReady( const std::vector<std::string> & _arguments, const std::string & _readyFile, double _timeoutSeconds, const std::map<std::string, std::string> & _environment ) const
    {
        // The flag makes the SIGTERM go once, though the file is still seen on later polls; the
        // timeout still applies to a program that keeps running.
        bool asked = false;

        return this->run( _arguments, _timeoutSeconds, _environment, [this, &asked, &_readyFile]( int _pid )
        {
            if( asked == false && this->exists( _readyFile ) == true )
            {
                ::kill( _pid, SIGTERM );
                asked = true;
            }
        } );
    }

    TestGame::Result TestGame::run( const std::vector<std::string> & _arguments, double _timeoutSeconds, const std::map<std::string, std::string> & _environment, const TWatch & _watch ) const
    {
        Result result;

        std::map<std::string, std::string> variables = _environment;
        // insert leaves a variable the caller passed alone, so these are only defaults.
        variables.insert( {"XDG_DATA_HOME", m_data} );
        // The running-instance lock goes with the test's own folder.
        variables.insert( {"XDG_RUNTIME_DIR", m_root} );

        std::vector<std::string> entries = headlessEnvironment( variables );

        // The pointers point into the strings of entries and arguments, which must stay unchanged
        // until the spawn.
        std::vector<char *> envp;
        for( std::string & entry : entries )
        {
            envp.push_back( &entry[0] );
        }
        envp.push_back( nullptr );

        std::vector<std::string> arguments;
        // The program path is both argv[0] and the file posix_spawn runs, with no PATH search.
        arguments.push_back( programPath() );
        arguments.insert( arguments.end(), _arguments.begin(), _arguments.end() );

        std::vector<char *> argv;
        for( std::string & argument : arguments )
        {
            argv.push_back( &argument[0] );
        }
        argv.push_back( nullptr );

        std::string outputPath = m_root + "/output.txt";
        // O_CLOEXEC closes this descriptor in the child at exec, while its dup2 copies on 1 and 2
        // stay open there.
        int output = ::open( outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666 );

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init( &actions );
        posix_spawn_file_actions_addopen( &actions, 0, "/dev/null", O_RDONLY, 0 );
        posix_spawn_file_actions_adddup2( &actions, output, 1 );
        posix_spawn_file_actions_adddup2( &actions, output, 2 );
        // A glibc extension: the child starts in the game folder, so the relative ini paths
        // resolve.
        posix_spawn_file_actions_addchdir_np( &actions, m_game.c_str() );

        // Taken before the spawn, so Result::seconds includes the spawn itself.
        auto start = std::chrono::steady_clock::now();

        // The child takes the limit with it; this process has it only while it spawns.
        struct rlimit fileSize = {};
        ::getrlimit( RLIMIT_FSIZE, &fileSize );

        if( m_fileSizeLimit != 0 )
        {
            struct rlimit limited = fileSize;
            limited.rlim_cur = static_cast<rlim_t>(m_fileSizeLimit);
            ::setrlimit( RLIMIT_FSIZE, &limited );
        }

        pid_t child = 0;
        // RLIMIT_FSIZE is inherited by the child at spawn.
        int spawned = ::posix_spawn( &child, arguments[0].c_str(), &actions, nullptr, argv.data(), envp.data() );

        if( m_fileSizeLimit != 0 )
        {
            ::setrlimit( RLIMIT_FSIZE, &fileSize );
        }

        posix_spawn_file_actions_destroy( &actions );
        ::close( output );

        // status keeps its default of -1 here.
        if( spawned != 0 )
        {
            result.output = "spawn failed: " + std::string( std::strerror( spawned ) );

            return result;
        }

        int status = 0;
        for( ;; )
        {
            struct rusage usage = {};
            // WNOHANG returns 0 while the child runs; when it is reaped, ru_maxrss holds its peak
            // resident memory, in kilobytes on Linux.
            pid_t done = ::wait4( child, &status, WNOHANG, &usage );

            if( done == child )
            {
                result.peakKilobytes = usage.ru_maxrss;

                break;
            }

            if( _watch )
            {
                // The watcher runs on every poll while the child is still alive, before the
                // timeout check.
                _watch( static_cast<int>(child) );
            }

            double elapsed = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();

            // SIGKILL and then a blocking waitpid reap the child; peakKilobytes stays 0 for such a
            // run.
            if( elapsed > _timeoutSeconds )
            {
                ::kill( child, SIGKILL );
                ::waitpid( child, &status, 0 );

                result.status = -1;
                result.output = s_readFile( outputPath );
                result.seconds = elapsed;

                return result;
            }

            // Without a watcher the end is all that is waited for, and timed closely.
            std::this_thread::sleep_for( std::chrono::milliseconds( _watch ? 5 : 1 ) );
        }

        result.seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
        result.output = s_readFile( outputPath );

        // A SIGTERM from runUntilReady that the program does not handle gives status -2 with
        // signal 15, while a program that catches it and exits normally gives its exit code.
        if( WIFEXITED( status ) )
        {
            result.status = WEXITSTATUS( status );
        }
        else if( WIFSIGNALED( status ) )
        {
            result.status = -2;
            result.signal = WTERMSIG( status );
        }

        return result;
    }

    std::string TestGame::userFolder() const
    {
        // Follows the default game.ini's Company and Name, not any other configuration.
        return m_data + "/Dovaline/TestGame";
    }

    std::string TestGame::log( bool _development ) const
    {
        if( _development == false )
        {
            return s_readFile( this->userFolder() + "/Game.log" );
        }

        std::string folder = m_game + "/User";
        std::string newest;

        if( DIR * dir = ::opendir( folder.c_str() ) )
        {
            while( struct dirent * entry = ::readdir( dir ) )
            {
                std::string name = entry->d_name;

                // The greatest name by string order wins, not the latest modification time.
                if( name.compare( 0, 5, "Game_" ) == 0 && name.size() > 4 && name.compare( name.size() - 4, 4, ".log" ) == 0 && name > newest )
                {
                    newest = name;
                }
            }

            ::closedir( dir );
        }

        // A missing folder or no matching log gives an empty string.
        return newest.empty() == true ? std::string() : s_readFile( folder + "/" + newest );
    }

    std::vector<std::string> findInOrder( const std::string & _text, const std::vector<std::string> & _needles )
    {
        std::vector<std::string> lines;
        std::string::size_type position = 0;

        for( const std::string & needle : _needles )
        {
            // Searching resumes at the newline that ends the previous found line, so each needle
            // is looked for on later lines.
            std::string::size_type found = _text.find( needle, position );

            if( found == std::string::npos )
            {
                // position stays where it was, so the needles after a missing one are still
                // searched after the last line found.
                lines.push_back( std::string() );

                continue;
            }

            // For "a\nbc\nd" and needle "c": found is 3, rfind gives 1, the line is "bc" from 2 to
            // 4, and the next search starts at 4.
            std::string::size_type lineStart = _text.rfind( '\n', found );
            lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;

            std::string::size_type lineEnd = _text.find( '\n', found );

            lines.push_back( _text.substr( lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart ) );
            position = lineEnd == std::string::npos ? _text.size() : lineEnd;
        }

        return lines;
    }
}
