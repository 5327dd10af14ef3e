/*
 * Exercises the host implementations of Win32 system calls: the process snapshot walk, system
 * error texts through FormatMessageW, version and memory queries, and shell command exit status.
 * Each test calls the API directly and checks its answer and, on failure, GetLastError. s_message
 * wraps the allocating form of FormatMessageW and reports through _found whether a text existed.
 */
#include "Host/System/ErrorText.h"
#include "Host/System/RuntimeApi.h"
#include "Host/System/SystemInfo.h"
#include "Host/System/ToolHelp.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores a pointer to its own buffer into text,
    // which is why the address of text is cast to LPWSTR. The buffer is freed with LocalFree once
    // it has been copied, and the returned length excludes the terminator.
    std::u16string s_message( DWORD _code, bool & _found )
    {
        LPWSTR text = nullptr;
        DWORD length = FormatMessageW( FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, _code, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0, nullptr );

        _found = length != 0;
        if( length == 0 )
        {
            // On failure nothing may have been allocated, so text must still be null.
            EXPECT_EQ( text, nullptr );
            return std::u16string();
        }

        std::u16string message( text, length );
        LocalFree( text );

        return message;
    }

    // Every frame the overlay looks for its own process: it comes first, read alone, and the
    // others follow only when the walk goes on.
    TEST( ToolHelpTest, TheCallingProcessComesFirstAndTheOthersFollow )
    {
        // Keeps a second thread alive for 200 ms so the snapshot counts at least two threads in
        // this process.
        std::thread second( [] { std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) ); } );

        HANDLE snapshot = CreateToolhelp32Snapshot( TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0 );
        ASSERT_NE( snapshot, INVALID_HANDLE_VALUE );

        PROCESSENTRY32W entry;
        entry.dwSize = sizeof( entry );

        // Walking twice shows that Process32FirstW restarts the same snapshot from its beginning.
        for( int walk = 0; walk != 2; ++walk )
        {
            ASSERT_EQ( Process32FirstW( snapshot, &entry ), TRUE );
            EXPECT_EQ( entry.th32ProcessID, static_cast<DWORD>(::getpid()) );
            EXPECT_EQ( entry.th32ParentProcessID, static_cast<DWORD>(::getppid()) );
            EXPECT_GE( entry.cntThreads, 2u );

            bool parent = false;
            int self = 0;
            // The parent must appear among the rest, and the calling process must not be listed a
            // second time.
            while( Process32NextW( snapshot, &entry ) == TRUE )
            {
                parent = parent || entry.th32ProcessID == static_cast<DWORD>(::getppid());
                self += entry.th32ProcessID == static_cast<DWORD>(::getpid()) ? 1 : 0;
            }

            EXPECT_TRUE( parent );
            EXPECT_EQ( self, 0 );
            // Once the walk runs out, the last error must equal a fixed code.
            EXPECT_EQ( GetLastError(), 18u );
        }

        CloseHandle( snapshot );
        second.join();
    }

    TEST( ErrorTextTest, SystemTextsEndWithALineBreak )
    {
        // ENOSPC goes through HostErrorFromErrno, so errno-based codes are covered alongside the
        // Win32 ones.
        const DWORD codes[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_MOD_NOT_FOUND, HostErrorFromErrno( ENOSPC )};

        for( DWORD code : codes )
        {
            bool found = false;
            std::u16string message = s_message( code, found );
            EXPECT_TRUE( found ) << code;
            ASSERT_GT( message.size(), 1u );
            EXPECT_EQ( message.back(), u'\n' );
        }

        bool found = false;
        std::u16string noSpace = s_message( HostErrorFromErrno( ENOSPC ), found );
        EXPECT_EQ( noSpace, u"No space left on device\n" );
    }

    TEST( ErrorTextTest, UnknownCodeHasNoText )
    {
        bool found = true;
        s_message( 999999u, found );
        EXPECT_FALSE( found );
        // The failure also sets the last error, not just a zero length.
        EXPECT_EQ( GetLastError(), ERROR_MR_MID_NOT_FOUND );
    }

    TEST( SystemInfoTest, VersionAndMemory )
    {
        OSVERSIONINFOW version = {};
        // A zero dwOSVersionInfoSize is refused, so the size must be set before the call.
        EXPECT_FALSE( GetVersionExW( &version ) );

        version.dwOSVersionInfoSize = sizeof( version );
        // Pins the structure at 276 bytes: five DWORD fields of 4 bytes plus 128 two-byte
        // characters.
        ASSERT_EQ( sizeof( version ), 276u );
        EXPECT_TRUE( GetVersionExW( &version ) );
        EXPECT_GT( version.dwMajorVersion, 0u );
        EXPECT_EQ( version.dwPlatformId, VER_PLATFORM_WIN32_NT );
        EXPECT_NE( version.szCSDVersion[0], 0 );

        MEMORYSTATUSEX memory = {};
        memory.dwLength = sizeof( memory );
        EXPECT_TRUE( GlobalMemoryStatusEx( &memory ) );
        EXPECT_GT( memory.ullTotalPhys, 0u );
        EXPECT_LE( memory.ullAvailPhys, memory.ullTotalPhys );
        // The total page file must include physical memory, so it is never smaller.
        EXPECT_GE( memory.ullTotalPageFile, memory.ullTotalPhys );
    }

    TEST( RuntimeTest, ShellCommandAnswersItsExitStatus )
    {
        EXPECT_EQ( _wsystem( u"true" ), 0 );
        EXPECT_EQ( _wsystem( u"exit 3" ), 3 );
        // The shell must receive the text unchanged: printf prints a\b, and grep's pattern a\\b
        // matches one literal backslash.
        EXPECT_EQ( _wsystem( u"printf '%s' 'a\\b' | grep -q 'a\\\\b'" ), 0 );
    }
}
