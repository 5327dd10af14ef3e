/*
 * Tests the host's Win32-style console calls on a POSIX terminal. The process counts as attached
 * to its parent's console, and only the standard output and error handles report screen-buffer
 * info. Text attributes map to ANSI escape sequences, and SetConsoleTextAttribute writes them to
 * standard output only when it is a terminal. The colour test moves stdout onto a pseudo-terminal
 * with openpty and dup2 and reads the bytes back from the master side. It then uses gtest's stdout
 * capture to check that redirected output carries no escapes.
 */
#include "Host/Console/Console.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

TEST( Console, TheProcessIsAttachedToItsParentsConsole )
{
    // Only the parent-process id attaches; another process id and AllocConsole both fail.
    EXPECT_TRUE( AttachConsole( ATTACH_PARENT_PROCESS ) );
    EXPECT_FALSE( AttachConsole( 1234 ) );
    EXPECT_FALSE( AllocConsole() );

    CONSOLE_SCREEN_BUFFER_INFO info;
    EXPECT_TRUE( GetConsoleScreenBufferInfo( GetStdHandle( STD_OUTPUT_HANDLE ), &info ) );
    EXPECT_TRUE( GetConsoleScreenBufferInfo( GetStdHandle( STD_ERROR_HANDLE ), &info ) );
    EXPECT_FALSE( GetConsoleScreenBufferInfo( GetStdHandle( STD_INPUT_HANDLE ), &info ) );
    EXPECT_FALSE( GetConsoleScreenBufferInfo( nullptr, &info ) );
    // 5 is not one of the STD_ handle ids.
    EXPECT_EQ( GetStdHandle( 5 ), INVALID_HANDLE_VALUE );
}

TEST( Console, AttributesMapToTerminalColours )
{
    struct Case
    {
        WORD attributes;
        const char * sequence;
    };

    // Standard ANSI codes: red 31, magenta 35, yellow 33, cyan 36. All three colours together
    // resets with 0 rather than picking white 37, and intensity moves a colour into the bright 90s
    // range.
    const Case cases[] = {
        {FOREGROUND_RED, "\x1b[31m"},
        {FOREGROUND_RED | FOREGROUND_BLUE, "\x1b[35m"},
        {FOREGROUND_RED | FOREGROUND_GREEN, "\x1b[33m"},
        {FOREGROUND_GREEN | FOREGROUND_BLUE, "\x1b[36m"},
        {FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE, "\x1b[0m"},
        {FOREGROUND_RED | FOREGROUND_INTENSITY, "\x1b[91m"},
    };

    for( const Case & c : cases )
    {
        EXPECT_STREQ( HostConsoleColourSequence( c.attributes ), c.sequence ) << c.attributes;
    }
}

// Colours appear on a terminal only: standard output is put on a pseudo-terminal for the test.
TEST( Console, ColoursAreWrittenOnlyToATerminal )
{
    // The attribute is set through the error handle, yet the read-back shows the escapes landing
    // on standard output.
    HANDLE console = GetStdHandle( STD_ERROR_HANDLE );
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE( GetConsoleScreenBufferInfo( console, &info ) );

    // Flushes before the descriptor swap so earlier buffered output reaches the real stdout and
    // not the pseudo-terminal.
    std::fflush( stdout );
    int saved = dup( STDOUT_FILENO );

    int master = -1;
    int slave = -1;
    ASSERT_EQ( openpty( &master, &slave, nullptr, nullptr, nullptr ), 0 );
    dup2( slave, STDOUT_FILENO );

    EXPECT_TRUE( SetConsoleTextAttribute( console, FOREGROUND_RED ) );
    std::fputs( "red", stdout );
    EXPECT_TRUE( SetConsoleTextAttribute( console, info.wAttributes ) );
    // Flushes while stdout still points at the pseudo-terminal, or the bytes would go to the
    // restored stdout.
    std::fflush( stdout );

    dup2( saved, STDOUT_FILENO );
    close( saved );
    close( slave );

    char buffer[64] = {};
    // A single read; 64 bytes hold the red escape, the text and the reset sequence.
    ssize_t got = read( master, buffer, sizeof( buffer ) - 1 );
    close( master );

    ASSERT_GT( got, 0 );
    EXPECT_EQ( std::string( buffer, static_cast<std::size_t>(got) ), std::string( "\x1b[31mred" ) + HostConsoleColourSequence( info.wAttributes ) );

    // Redirected: the same calls write nothing but the text.
    testing::internal::CaptureStdout();
    // CaptureStdout sends stdout to a file, so it is no longer a terminal.
    SetConsoleTextAttribute( console, FOREGROUND_GREEN );
    std::fputs( "green", stdout );
    SetConsoleTextAttribute( console, info.wAttributes );
    EXPECT_EQ( testing::internal::GetCapturedStdout(), "green" );
}
