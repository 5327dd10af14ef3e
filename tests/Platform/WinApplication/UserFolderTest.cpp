/*
 * Checks where the application puts its user folder, log file and crash dump, and which names it
 * refuses. Each case forks. The child points XDG_DATA_HOME at the fixture's data folder and builds
 * the file, folder-group and config services. It then sets the project's company and name and runs
 * setupCommandLine_, initializeUserDirectory_ and initializeLogFile_ on a TestWinApplication.
 * Finally it raises SIGSEGV. The parent decodes the wait status and lists the folders the child
 * left. Forking keeps each crash, and the services each child registers, out of the test process
 * and out of the other cases.
 */
#include "TestWinApplication.h"

#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Log/LogServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"

#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Support/Host/HostTestFolder.h"

#include <csignal>
#include <dirent.h>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace Tavik;

namespace
{
    // Each case runs in a child of its own: the child mounts the user folder, opens the log,
    // installs the crash dump, and crashes; the parent looks at what it left.
    class UserFolderTest
        : public HostTestFolder
    {
    protected:
        // commandLine goes to setupCommandLine_. company and name are written to the config's
        // Project section only when company is non-null; with a null company, name is never read.
        struct Run
        {
            const char * commandLine;
            const char * company;
            const char * name;
        };

        // The child's exit status: 128 + SIGSEGV after a dump, 10 + the step that failed.
        int runChild( const Run & _run )
        {
            // fork answers 0 in the child and the child's pid in the parent. Any non-zero answer
            // takes the parent's branch, so only the child runs past it.
            pid_t child = ::fork();
            if( child != 0 )
            {
                // This is the raw wait status; the tests decode it with WIFEXITED and WEXITSTATUS.
                int status = 0;
                ::waitpid( child, &status, 0 );

                return status;
            }

            ::setenv( "XDG_DATA_HOME", this->path( "data" ).c_str(), 1 );

            // A crash the system handles leaves no core file behind.
            struct rlimit noCore = {0, 0};
            ::setrlimit( RLIMIT_CORE, &noCore );

            // After fork the child works on its own copy of the test services, so the services
            // registered below do not reach the parent's provider.
            ServiceProviderInterface * provider = TestServices::get().provider();

            FileServiceInterface * fileService = nullptr;
            ConfigServiceInterface * configService = nullptr;
            PluginInterface * folders = nullptr;

            // Each step runs only if the one before it succeeded. The folder-group plugin is
            // initialised with a provider that already holds the file service. Any failure ends
            // the child with 10, a status no case accepts, so a broken setup shows as a failed
            // status check.
            if( serviceCreateFileService( &fileService ) == false
                || provider->registerService( "FileService", fileService ) == false
                || fileService->initialize() == false
                || initPluginWin32FileGroup( &folders ) == false
                || folders->initialize( provider ) == false
                || serviceCreateConfigService( &configService ) == false
                || provider->registerService( "ConfigService", configService ) == false )
            {
                ::_exit( 10 );
            }

            // With a null company the Project values stay unset, and MissingNamesTakeTheirDefaults
            // expects the NONAME/UNKNOWN folder.
            if( _run.company != nullptr )
            {
                configService->setValue( "Project", "Company", _run.company );
                configService->setValue( "Project", "Name", _run.name );
            }

            TestWinApplication application( nullptr );
            // The log service is fetched from the provider by name and cast from the provider's
            // generic pointer.
            application.useServices( fileService, configService, static_cast<LogServiceInterface *>(provider->getService( "LogService" )) );
            application.setupCommandLine_( _run.commandLine );

            // The trailing slash makes the current path a folder prefix; a development run puts
            // its User folder under game/.
            std::string game = this->path( "game/" );
            application.setCurrentPath( WString( game.begin(), game.end() ) );

            // A refused folder is told apart by the test logger: 11 when the invalid-name message
            // was logged, 12 for any other failure.
            if( application.initializeUserDirectory_() == false )
            {
                ::_exit( TestServices::get().logger().contains( "WinApplication: invalid user directory name" ) ? 11 : 12 );
            }

            // After this step the child raises SIGSEGV. The dump handler set up by the log step
            // makes the child exit with 128 + SIGSEGV; 14 would mean raise returned.
            if( application.initializeLogFile_() == false )
            {
                ::_exit( 13 );
            }

            ::raise( SIGSEGV );

            ::_exit( 14 );
        }

        // Lists the entries in a folder under the fixture's path, skipping every name that starts
        // with a dot, so . and .. are left out. A folder that cannot be opened gives an empty list
        // rather than an error.
        std::vector<std::string> files( const std::string & _folder ) const
        {
            std::vector<std::string> names;

            if( DIR * folder = ::opendir( this->path( _folder ).c_str() ) )
            {
                while( struct dirent * entry = ::readdir( folder ) )
                {
                    if( entry->d_name[0] != '.' )
                    {
                        names.push_back( entry->d_name );
                    }
                }

                ::closedir( folder );
            }

            // Sorting puts "Dump_..." before "Game..." because 'D' sorts before 'G', so the tests
            // can index the dump at 0 and the log at 1.
            std::sort( names.begin(), names.end() );

            return names;
        }
    };

    // Six digit groups joined by underscores, four digits then five groups of two; this is the
    // time stamp in dump names and in development log names.
    const std::string s_stamp = "[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}";
}

TEST_F( UserFolderTest, PlayerRunLogsAndDumpsIntoTheDataFolder )
{
    // An empty command line, so neither -dev, -roaming nor -nologs applies.
    int status = this->runChild( Run{"", "Studio", "Quest"} );

    ASSERT_TRUE( WIFEXITED( status ) );
    ASSERT_EQ( WEXITSTATUS( status ), 128 + SIGSEGV );

    std::vector<std::string> names = this->files( "data/Studio/Quest" );
    // Exactly two entries: one dump and one log, and nothing else.
    ASSERT_EQ( names.size(), 2u );

    // The dump always carries the time stamp; a player's log does not.
    EXPECT_TRUE( std::regex_match( names[0], std::regex( "Dump_" + s_stamp + "\\.dmp" ) ) ) << names[0];
    EXPECT_EQ( names[1], "Game.log" );

    // The dump is text, and it names the signal by number and name on a line of its own.
    EXPECT_NE( readText( this->path( "data/Studio/Quest/" + names[0] ) ).find( "\nsignal 11 SIGSEGV\n" ), std::string::npos );
    EXPECT_NE( readText( this->path( "data/Studio/Quest/Game.log" ) ).find( "WinApplication: Starting log to Game.log" ), std::string::npos );
}

TEST_F( UserFolderTest, MissingNamesTakeTheirDefaults )
{
    // Null company and name leave the config without them, so both fall back to their defaults.
    int status = this->runChild( Run{"", nullptr, nullptr} );

    ASSERT_TRUE( WIFEXITED( status ) );
    ASSERT_EQ( WEXITSTATUS( status ), 128 + SIGSEGV );
    EXPECT_EQ( this->files( "data/NONAME/UNKNOWN" ).size(), 2u );
}

TEST_F( UserFolderTest, DevelopmentRunUsesTheProgramsUserFolderAndStampsTheLog )
{
    // -dev moves both files under the program's own folder, game/User.
    int status = this->runChild( Run{"-dev", "Studio", "Quest"} );

    ASSERT_TRUE( WIFEXITED( status ) );
    ASSERT_EQ( WEXITSTATUS( status ), 128 + SIGSEGV );

    std::vector<std::string> names = this->files( "game/User" );
    ASSERT_EQ( names.size(), 2u );
    EXPECT_TRUE( std::regex_match( names[0], std::regex( "Dump_" + s_stamp + "\\.dmp" ) ) ) << names[0];
    EXPECT_TRUE( std::regex_match( names[1], std::regex( "Game_" + s_stamp + "\\.log" ) ) ) << names[1];
    // The data folder is left with no entries at all.
    EXPECT_TRUE( this->files( "data" ).empty() );

    // "-roaming" undoes it.
    status = this->runChild( Run{"-dev -roaming", "Studio", "Quest"} );
    ASSERT_TRUE( WIFEXITED( status ) );
    ASSERT_EQ( WEXITSTATUS( status ), 128 + SIGSEGV );
    // With -roaming added, the files go to data/Studio/Quest again, two of them.
    EXPECT_EQ( this->files( "data/Studio/Quest" ).size(), 2u );
}

TEST_F( UserFolderTest, NamesFromTheConfigurationCannotLeaveTheDataFolder )
{
    // Parent-folder names, a nested path and a drive-like name; each one must be refused.
    for( const char * company : {"..", "../../tmp", "a/b", "C:"} )
    {
        int status = this->runChild( Run{"", company, "Quest"} );

        ASSERT_TRUE( WIFEXITED( status ) ) << company;
        // 11 means initializeUserDirectory_ failed after logging the invalid-name message, rather
        // than failing in some other way.
        EXPECT_EQ( WEXITSTATUS( status ), 11 ) << company;
    }

    // The fixture's top level holds only data, so no refused name made a folder anywhere else, and
    // game/ was never created.
    EXPECT_EQ( this->files( "" ), std::vector<std::string>{"data"} );
}

TEST_F( UserFolderTest, NoLogsWritesNothingAndLeavesCrashesToTheSystem )
{
    // Without logs no dump handler is installed, so the child must neither exit cleanly nor exit
    // with the dump handler's 128 + SIGSEGV.
    int status = this->runChild( Run{"-nologs", "Studio", "Quest"} );

    // The system's handling: killed by the signal, or, in a sanitizer's run, its own report.
    EXPECT_FALSE( WIFEXITED( status ) && (WEXITSTATUS( status ) == 0 || WEXITSTATUS( status ) == 128 + SIGSEGV) ) << status;

    // The folder itself is made; nothing is written into it.
    EXPECT_TRUE( this->files( "data/Studio/Quest" ).empty() );
}
