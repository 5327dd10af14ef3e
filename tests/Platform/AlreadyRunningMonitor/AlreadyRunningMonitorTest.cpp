/*
 * Checks that an AlreadyRunningMonitor lets only one instance run per game title, and that it
 * gives the title back when the holder ends. The fixture points XDG_RUNTIME_DIR at a fresh folder
 * for each test and restores it afterwards, so lock files from one test never meet another's. One
 * test places the holder in a forked child, to show that a second process is stopped and that a
 * SIGKILLed holder still frees the name.
 */
#include "Platform/AlreadyRunningMonitor/AlreadyRunningMonitor.h"

#include "Support/Host/HostTestFolder.h"
#include "Support/TestServices.h"

#include "Host/Kernel/HostMutex.h"

#include <csignal>
#include <sys/wait.h>

using namespace Tavik;

namespace
{
    // Each test keeps its locks in its own folder.
    class AlreadyRunningMonitorTest
        : public HostTestFolder
    {
    protected:
        void SetUp() override
        {
            HostTestFolder::SetUp();

            // getenv answers null when the variable is unset; an empty m_previous then stands for
            // "was unset", which TearDown reads back.
            const char * previous = std::getenv( "XDG_RUNTIME_DIR" );
            m_previous = previous != nullptr ? previous : "";
            ::setenv( "XDG_RUNTIME_DIR", m_folder.c_str(), 1 );

            // Cleared here so that logger().contains() later sees only messages written during
            // this test.
            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            // An empty saved value restores the unset state rather than setting the variable to an
            // empty string.
            if( m_previous.empty() == true )
            {
                ::unsetenv( "XDG_RUNTIME_DIR" );
            }
            else
            {
                ::setenv( "XDG_RUNTIME_DIR", m_previous.c_str(), 1 );
            }

            HostTestFolder::TearDown();
        }

        // Keeps the second argument of run fixed, so that the policy and title are the only things
        // the tests vary.
        static bool s_run( AlreadyRunningMonitor & _monitor, int _policy, const WString & _title )
        {
            return _monitor.run( _policy, u"TavikWnd", _title );
        }

    protected:
        std::string m_previous;
    };
}

TEST_F( AlreadyRunningMonitorTest, SecondInstanceStopsUnderBothPolicies )
{
    ServiceProviderInterface * provider = TestServices::get().provider();

    AlreadyRunningMonitor first( provider );
    // first stays alive to the end of the test, so it holds the "Game" name for every check below.
    ASSERT_TRUE( s_run( first, ALREADY_RUNNING_FOCUS, u"Game" ) );

    // The other instance's window is not found here; the monitor still answers false.
    AlreadyRunningMonitor focus( provider );
    EXPECT_FALSE( s_run( focus, ALREADY_RUNNING_FOCUS, u"Game" ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "AlreadyRunningMonitor FOCUS to other instance of engine" ) );

    // Headless, the warning box prints and answers at once.
    AlreadyRunningMonitor messageBox( provider );
    EXPECT_FALSE( s_run( messageBox, ALREADY_RUNNING_MESSAGEBOX, u"Game" ) );

    AlreadyRunningMonitor anyOther( provider );
    // A policy of 0 is neither FOCUS nor MESSAGEBOX, and the monitor lets that instance go on even
    // though the name is taken.
    EXPECT_TRUE( s_run( anyOther, 0, u"Game" ) );

    // Another title is another game.
    AlreadyRunningMonitor otherGame( provider );
    EXPECT_TRUE( s_run( otherGame, ALREADY_RUNNING_FOCUS, u"Other Game" ) );
}

TEST_F( AlreadyRunningMonitorTest, ShutDownReleasesTheName )
{
    ServiceProviderInterface * provider = TestServices::get().provider();

    {
        AlreadyRunningMonitor first( provider );
        ASSERT_TRUE( s_run( first, ALREADY_RUNNING_FOCUS, u"Game" ) );
    }

    // first was destroyed at the closing brace above; if that had not freed the name, this run
    // would answer false.
    AlreadyRunningMonitor again( provider );
    EXPECT_TRUE( s_run( again, ALREADY_RUNNING_FOCUS, u"Game" ) );
}

TEST_F( AlreadyRunningMonitorTest, TitlesNeverLeaveTheLockFolder )
{
    const char16_t * titles[] = {u"../../etc/passwd", u"a/b\\c", u"Spiel \u00e4\u00f6 \"quoted\"", u"..",
        u"a very long title that goes on and on and on and on and on and on and on and on and on and on and on and on and on and on and on and on"};

    for( const char16_t * title : titles )
    {
        // Builds the same mutex name the monitor derives from the title, so that getLockPath
        // yields the file that run should create.
        WString mutexName = WString( u"TavikonMutex_" ) + title;

        std::string path;
        ASSERT_TRUE( HostMutex::getLockPath( mutexName.c_str(), path ) );

        std::string fileName = path.substr( path.rfind( '/' ) + 1 );
        EXPECT_EQ( path.substr( 0, path.rfind( '/' ) ), m_folder );
        // The file name must stay below the usual 255-byte limit for one path component, even for
        // the long title.
        EXPECT_LT( fileName.size(), 255u );

        AlreadyRunningMonitor monitor( TestServices::get().provider() );
        EXPECT_TRUE( s_run( monitor, ALREADY_RUNNING_FOCUS, title ) );

        // The lock is that one file, right in the folder: separators never made it a path.
        EXPECT_TRUE( exists( path ) ) << fileName;
    }
}

TEST_F( AlreadyRunningMonitorTest, SecondProcessStopsAndAKilledFirstReleases )
{
    // A child holds the name, tells the parent through a pipe, and waits to be killed.
    int ready[2];
    ASSERT_EQ( ::pipe( ready ), 0 );

    // The pipe makes the parent wait until the child has actually taken (or failed to take) the
    // name before it tries for the name itself.
    pid_t holder = ::fork();
    ASSERT_GE( holder, 0 );

    if( holder == 0 )
    {
        ::close( ready[0] );

        AlreadyRunningMonitor monitor( nullptr );
        char answer = monitor.run( ALREADY_RUNNING_FOCUS, u"TavikWnd", u"Game" ) == true ? 'y' : 'n';
        ssize_t written = ::write( ready[1], &answer, 1 );

        // The child sleeps until a signal kills it; if the write to the pipe failed, it exits with
        // 1 at once and the parent's read fails.
        while( written == 1 )
        {
            ::pause();
        }

        ::_exit( 1 );
    }

    ::close( ready[1] );

    char answer = 0;
    ASSERT_EQ( ::read( ready[0], &answer, 1 ), 1 );
    ::close( ready[0] );
    EXPECT_EQ( answer, 'y' );

    {
        AlreadyRunningMonitor second( TestServices::get().provider() );
        EXPECT_FALSE( s_run( second, ALREADY_RUNNING_FOCUS, u"Game" ) );
    }

    // A process that ends without shut-down still gives the name back.
    ::kill( holder, SIGKILL );
    int status = 0;
    // Waiting for the child to be reaped makes sure its process is gone, and its lock with it,
    // before the third run tries for the name.
    ASSERT_EQ( ::waitpid( holder, &status, 0 ), holder );

    AlreadyRunningMonitor third( TestServices::get().provider() );
    EXPECT_TRUE( s_run( third, ALREADY_RUNNING_FOCUS, u"Game" ) );
}
