/*
 * Runs crashes in forked children to check the crash filter that s_setupCrashDump installs. With
 * the filter in place, a caught signal writes a text dump to the given path and ends the child
 * with exit status 128 plus the signal number. Without it, the system's default handling applies
 * and no dump appears. crashChild hands back the raw wait status, and dumpText reads the dump back
 * from the same fixed file name.
 */
#include "Platform/CrashDump/CrashDump.h"

#include "Support/Host/HostTestFolder.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace Tavik;

namespace
{
    class CrashDumpTest
        : public HostTestFolder
    {
    protected:
        // Runs _crash in a child that installed the filter (or not); answers its wait status.
        int crashChild( bool _install, const std::function<void()> & _crash )
        {
            // The same fixed file name that dumpText reads, so each check finds the dump of the
            // child that just ran.
            std::string dump = this->path( "Dump_2014_03_07_09_05_01.dmp" );

            pid_t child = ::fork();
            if( child == 0 )
            {
                // A crash the system handles leaves no core file behind.
                struct rlimit noCore = {0, 0};
                ::setrlimit( RLIMIT_CORE, &noCore );

                if( _install == true )
                {
                    s_setupCrashDump( wide( this->path( "Game.log" ) ).c_str(), wide( dump ).c_str() );
                }

                // A crash here should never return; if it does, the child exits with 0, and the
                // status checks catch that.
                _crash();

                ::_exit( 0 );
            }

            int status = 0;
            ::waitpid( child, &status, 0 );

            return status;
        }

        std::string dumpText() const
        {
            return readText( this->path( "Dump_2014_03_07_09_05_01.dmp" ) );
        }
    };

    void s_segmentationFault()
    {
        // Not the null address, which the undefined-behaviour checks would catch first.
        volatile std::uintptr_t address = 16;
        *reinterpret_cast<volatile int *>(address) = 1;
    }
}

TEST_F( CrashDumpTest, FaultLeavesADumpOfOurFormatAndAFailedStatus )
{
    int status = this->crashChild( true, &s_segmentationFault );

    ASSERT_TRUE( WIFEXITED( status ) );
    // The filter ends the process with a normal exit rather than dying of the signal; for SIGSEGV
    // (11) the status is 139.
    EXPECT_EQ( WEXITSTATUS( status ), 128 + SIGSEGV );

    std::string dump = this->dumpText();
    EXPECT_EQ( dump.rfind( "Dovaline crash dump 1\n", 0 ), 0u ) << dump;
    EXPECT_NE( dump.find( "\nsignal 11 SIGSEGV\n" ), std::string::npos ) << dump;
    // The fault address 16 from s_segmentationFault, printed as 16 hexadecimal digits:
    // 0x0000000000000010.
    EXPECT_NE( dump.find( "\naddress 0x0000000000000010\n" ), std::string::npos ) << dump;
    EXPECT_NE( dump.find( "\nregisters\n" ), std::string::npos );
#if defined(__x86_64__)
    EXPECT_NE( dump.find( "\nrip 0x" ), std::string::npos );
#endif
    EXPECT_NE( dump.find( "\nbacktrace\n" ), std::string::npos );
    // The dump finishes with an "end" line, so a truncated dump fails this check.
    EXPECT_EQ( dump.substr( dump.size() - 4 ), "end\n" );
}

TEST_F( CrashDumpTest, EveryCaughtSignalLeavesADump )
{
    struct Case
    {
        int signal;
        const char * line;
    };

    const Case cases[] = {
        {SIGABRT, "\nsignal 6 SIGABRT\n"},
        {SIGFPE, "\nsignal 8 SIGFPE\n"},
        {SIGILL, "\nsignal 4 SIGILL\n"},
        {SIGBUS, "\nsignal 7 SIGBUS\n"},
    };

    // Each pass first deletes the previous dump, so a dump left by an earlier signal cannot
    // satisfy this signal's line.
    for( const Case & c : cases )
    {
        ::unlink( this->path( "Dump_2014_03_07_09_05_01.dmp" ).c_str() );

        int signal = c.signal;
        int status = this->crashChild( true, [signal]() { ::raise( signal ); } );

        ASSERT_TRUE( WIFEXITED( status ) ) << c.signal;
        EXPECT_EQ( WEXITSTATUS( status ), 128 + c.signal );
        EXPECT_NE( this->dumpText().find( c.line ), std::string::npos ) << c.signal;
    }
}

TEST_F( CrashDumpTest, WithoutTheFilterTheSystemHandlesTheCrash )
{
    int status = this->crashChild( false, []() { ::raise( SIGSEGV ); } );

    // The system's handling: killed by the signal, or, in a sanitizer's run, its own report.
    EXPECT_FALSE( WIFEXITED( status ) && (WEXITSTATUS( status ) == 0 || WEXITSTATUS( status ) == 128 + SIGSEGV) ) << status;
    // The child never installed the filter, so no dump file may exist afterwards.
    EXPECT_EQ( ::access( this->path( "Dump_2014_03_07_09_05_01.dmp" ).c_str(), F_OK ), -1 );
}

TEST_F( CrashDumpTest, UnwritableDumpStillEndsTheProcess )
{
    // The folders on this path are never created, so the filter cannot write the dump; the child
    // must still exit with the SIGSEGV status.
    std::string dump = this->path( "missing/folder/Dump.dmp" );

    pid_t child = ::fork();
    if( child == 0 )
    {
        s_setupCrashDump( u"Game.log", wide( dump ).c_str() );
        ::raise( SIGSEGV );
        ::_exit( 0 );
    }

    int status = 0;
    ::waitpid( child, &status, 0 );

    ASSERT_TRUE( WIFEXITED( status ) );
    EXPECT_EQ( WEXITSTATUS( status ), 128 + SIGSEGV );
}
