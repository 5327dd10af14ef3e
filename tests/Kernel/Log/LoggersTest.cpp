/*
 * Tests the concrete loggers. ConsoleLogger writes nothing until createConsole, then writes
 * exactly the bytes it is given to standard output. It wraps most levels in colour escape
 * sequences only when output is a terminal, and leaves the console's attributes and buffer size as
 * they were. MessageBoxLogger, run with an offscreen display, shows critical text on standard
 * error. FileLogger holds a reference on its output stream, writes the given bytes and is flushed
 * on removal, while StartupLogger rebuilds whole lines from pieces and keeps only the last ones.
 * Pipes and a pseudo-terminal replace standard output to show exactly what reaches it.
 */
#include "Kernel/Log/ConsoleLogger.h"
#include "Kernel/Log/MessageBoxLogger.h"
#include "Kernel/Log/FileLogger.h"
#include "Kernel/Log/StartupLogger.h"

#include "Support/TestServices.h"
#include "Support/StringOutput.h"
#include "Kernel/Log/Logger.h"

#include "Host/Console/Console.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    EMessageLevel level( int32_t _value )
    {
        return static_cast<EMessageLevel>(_value);
    }

    TEST( Loggers, StartAtInfoWithEveryFlag )
    {
        ConsoleLogger console( nullptr );
        MessageBoxLogger box( nullptr );

        for( LoggerInterface * logger : {static_cast<LoggerInterface *>(&console), static_cast<LoggerInterface *>(&box)} )
        {
            // Both loggers start at LM_INFO with every flag bit set, so even the top bit
            // 0x80000000 passes, while level 7 fails.
            EXPECT_TRUE( logger->validMessage( LM_INFO, 0 ) );
            EXPECT_FALSE( logger->validMessage( level( 7 ), 0 ) );
            EXPECT_TRUE( logger->validMessage( LM_ERROR, 0x80000000u ) );

            logger->setVerboseLevel( LM_CRITICAL );
            logger->setVerboseFlag( 2 );
            // With threshold LM_CRITICAL and mask 2, LM_ERROR fails by level and flag 1 fails
            // because 1 & 2 is 0.
            EXPECT_FALSE( logger->validMessage( LM_ERROR, 0 ) );
            EXPECT_TRUE( logger->validMessage( LM_CRITICAL, 0 ) );
            EXPECT_FALSE( logger->validMessage( LM_CRITICAL, 1 ) );
        }
    }

    TEST( ConsoleLogger, DropsEverythingWithoutAConsole )
    {
        ConsoleLogger console( nullptr );

        testing::internal::CaptureStdout();
        // Before createConsole there is no console, so the message is dropped.
        console.log( LM_ERROR, 0, "lost\n", 5 );
        EXPECT_EQ( testing::internal::GetCapturedStdout(), "" );
    }

    TEST( ConsoleLogger, WritesExactlyTheGivenBytesAndRestoresTheColour )
    {
        ConsoleLogger console( nullptr );

        // Captured stdout is a file, not a terminal, so no escape sequences are expected.
        testing::internal::CaptureStdout();
        console.createConsole();

        CONSOLE_SCREEN_BUFFER_INFO before;
        ASSERT_TRUE( GetConsoleScreenBufferInfo( GetStdHandle( STD_ERROR_HANDLE ), &before ) );

        for( int32_t value : {1, 2, 3, 4, 5, 6} )
        {
            std::string text = "level " + std::to_string( value ) + "\nnot this";
            // Size 8 takes exactly "level N\n" and leaves "not this" unwritten.
            console.log( level( value ), 0, text.c_str(), 8 );
        }

        CONSOLE_SCREEN_BUFFER_INFO after;
        ASSERT_TRUE( GetConsoleScreenBufferInfo( GetStdHandle( STD_ERROR_HANDLE ), &after ) );
        // Colouring must leave the console's attributes as they were before the six messages.
        EXPECT_EQ( after.wAttributes, before.wAttributes );

        // Redirected output is no terminal: plain text, no colour sequences.
        EXPECT_EQ( testing::internal::GetCapturedStdout(), "console ready..\nlevel 1\nlevel 2\nlevel 3\nlevel 4\nlevel 5\nlevel 6\n" );
    }

    // Everything that reached the descriptor, once no writer is left.
    std::string s_drain( int _descriptor )
    {
        std::string text;
        char buffer[256];
        for( ;; )
        {
            ssize_t got = read( _descriptor, buffer, sizeof( buffer ) );
            // Read returns 0 at the end of a pipe with no writer left; a negative result from a
            // failed read also ends the loop.
            if( got <= 0 )
            {
                return text;
            }

            text.append( buffer, static_cast<std::size_t>(got) );
        }
    }

    // Started from a shell, the logger takes the shell's console as it is: the buffer keeps its
    // size, and a message leaves at once even without a line end, since flush does nothing.
    TEST( ConsoleLogger, TakesTheParentsConsoleAsItIsAndHoldsNothingBack )
    {
        CONSOLE_SCREEN_BUFFER_INFO before;
        ASSERT_TRUE( GetConsoleScreenBufferInfo( GetStdHandle( STD_OUTPUT_HANDLE ), &before ) );

        // Flushing first keeps earlier buffered output out of the pipe.
        std::fflush( stdout );
        int saved = dup( STDOUT_FILENO );
        int ends[2] = {-1, -1};
        ASSERT_EQ( pipe( ends ), 0 );
        // The write end now exists only as descriptor 1. Once stdout is restored no writer
        // remains, so s_drain sees end of file instead of blocking.
        dup2( ends[1], STDOUT_FILENO );
        close( ends[1] );

        {
            ConsoleLogger console( nullptr );
            console.createConsole();
            console.log( LM_ERROR, 0, "no line end", 11 );
        }

        // Read back without flushing: what is in the pipe is what the logger let out.
        dup2( saved, STDOUT_FILENO );
        close( saved );
        std::string written = s_drain( ends[0] );
        close( ends[0] );

        // "console ready.." comes from createConsole, and the message follows with no line end
        // added.
        EXPECT_EQ( written, "console ready..\nno line end" );

        CONSOLE_SCREEN_BUFFER_INFO after;
        ASSERT_TRUE( GetConsoleScreenBufferInfo( GetStdHandle( STD_OUTPUT_HANDLE ), &after ) );
        EXPECT_EQ( after.dwSize.X, before.dwSize.X );
        EXPECT_EQ( after.dwSize.Y, before.dwSize.Y );
    }

    // On a terminal each level shows in its colour and the colour before it comes back after the
    // text; critical and level-5 messages stay in the current colour.
    TEST( ConsoleLogger, ColoursEachLevelOnATerminal )
    {
        ConsoleLogger console( nullptr );

        // Capturing stdout around createConsole swallows its "console ready.." line, so only the
        // messages reach the terminal.
        testing::internal::CaptureStdout();
        console.createConsole();
        testing::internal::GetCapturedStdout();

        CONSOLE_SCREEN_BUFFER_INFO info;
        ASSERT_TRUE( GetConsoleScreenBufferInfo( GetStdHandle( STD_ERROR_HANDLE ), &info ) );
        // Back is the sequence for the attributes in force before any message; each coloured
        // message must end with it.
        const std::string back = HostConsoleColourSequence( info.wAttributes );

        std::fflush( stdout );
        int saved = dup( STDOUT_FILENO );
        int master = -1;
        int slave = -1;
        // With the pseudo-terminal's slave as stdout, the logger sees a terminal and colours its
        // output.
        ASSERT_EQ( openpty( &master, &slave, nullptr, nullptr, nullptr ), 0 );
        dup2( slave, STDOUT_FILENO );

        for( int32_t value : {1, 2, 3, 4, 5, 6} )
        {
            std::string text = "L" + std::to_string( value );
            console.log( level( value ), 0, text.c_str(), 2 );
        }

        std::fflush( stdout );
        dup2( saved, STDOUT_FILENO );
        close( saved );
        // Closing the slave after stdout is restored leaves no slave open, so reading the master
        // ends once the pending output is drained.
        close( slave );
        std::string shown = s_drain( master );
        close( master );

        // Levels 1 and 5 come out bare, while 2, 3, 4 and 6 each carry their own sequence before
        // the text and back after it. The two-byte texts have no line end, so the terminal has
        // none to rewrite.
        const std::string expected = "L1"
            "\x1b[31m" "L2" + back
            + "\x1b[35m" "L3" + back
            + "\x1b[33m" "L4" + back
            + "L5"
            + "\x1b[36m" "L6" + back;

        EXPECT_EQ( shown, expected );
    }

    // Sets the SDL video driver to offscreen for its lifetime so that message boxes need no
    // display. m_hadDriver tells an unset variable from an empty one, so the destructor restores
    // exactly the previous state.
    class HeadlessDisplay
    {
    public:
        HeadlessDisplay()
        {
            const char * driver = std::getenv( "SDL_VIDEODRIVER" );
            m_hadDriver = driver != nullptr;
            m_driver = driver != nullptr ? driver : "";
            setenv( "SDL_VIDEODRIVER", "offscreen", 1 );
        }

        ~HeadlessDisplay()
        {
            if( m_hadDriver == true )
            {
                setenv( "SDL_VIDEODRIVER", m_driver.c_str(), 1 );
            }
            else
            {
                unsetenv( "SDL_VIDEODRIVER" );
            }
        }

    private:
        bool m_hadDriver;
        std::string m_driver;
    };

    TEST( MessageBoxLogger, OnlyCriticalMessagesReachTheBox )
    {
        HeadlessDisplay headless;

        MessageBoxLogger box( TestServices::get().provider() );
        box.setVerboseLevel( LM_CRITICAL );
        // The box uses the shared service, and its own LM_CRITICAL threshold keeps the error
        // statement off it. Only the critical text, with the newline the operator appended,
        // reaches standard error.
        ASSERT_TRUE( TestServices::get().logService()->registerLogger( &box ) );

        testing::internal::CaptureStderr();
        LOGGER_ERROR( TestServices::get().provider() )("LoggersTest::error %d", 2);
        LOGGER_CRITICAL( TestServices::get().provider() )("LoggersTest::critical %d", 1);
        std::string shown = testing::internal::GetCapturedStderr();

        TestServices::get().logService()->unregisterLogger( &box );

        EXPECT_EQ( shown, "Critical Error: LoggersTest::critical 1\n" );
    }

    TEST( MessageBoxLogger, ShowsNoMoreThanTheGivenSize )
    {
        HeadlessDisplay headless;
        MessageBoxLogger box( nullptr );

        const char text[] = {'b', 'o', 'x', '\n', 'X', 'X'}; // no terminating zero

        testing::internal::CaptureStderr();
        // Size 4 shows "box\n" only; no terminating zero is needed.
        box.log( LM_CRITICAL, 0, text, 4 );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "Critical Error: box\n" );
    }

    TEST( FileLogger, WritesTheGivenBytesAndHoldsTheStream )
    {
        StringOutputPtr output = makeStringOutput();

        {
            FileLogger logger( output );
            // The logger holds its own reference, raising the count from 1 to 2; the count drops
            // back to 1 once the logger is destroyed.
            EXPECT_EQ( output->getReference(), 2u );
            EXPECT_TRUE( logger.validMessage( LM_INFO, 0 ) );

            ASSERT_TRUE( TestServices::get().logService()->registerLogger( &logger ) );
            LOGGER_ERROR( TestServices::get().provider() )("LoggersTest::file %d", 1);
            LOGGER_INFO( TestServices::get().provider() )("LoggersTest::file %s", "two");
            TestServices::get().logService()->unregisterLogger( &logger );
            // Unregistering flushed the stream once.
            EXPECT_EQ( output->flushes, 1u );

            const char partial[] = {'a', 'b', '\n', 'c'};
            // A direct write with size 3 takes "ab\n" and leaves the 'c'.
            logger.log( LM_ERROR, 0, partial, 3 );
        }

        // The expected text includes the info line, so this test needs the shared service to admit
        // LM_INFO at this point.
        EXPECT_EQ( output->data, "LoggersTest::file 1\nLoggersTest::file two\nab\n" );
        EXPECT_EQ( output->getReference(), 1u );
    }

    TEST( StartupLogger, KeepsTheLastLinesWholeFromTheirPieces )
    {
        std::string many;
        for( int line = 1; line <= 20; ++line )
        {
            many += "line " + std::to_string( line ) + "\n";
        }

        std::string kept = "(4 lines before)\n";
        for( int line = 5; line <= 20; ++line )
        {
            kept += "line " + std::to_string( line ) + "\n";
        }

        struct Case
        {
            const char * name;
            std::vector<std::string> writes;
            std::string text;
        };

        // "nothing" gives empty text. In "in bits" the pieces join into lines, and the last
        // unterminated piece gains a line end. In "a long line" the 3000 characters are cut to
        // MAX_LINE_LENGTH plus a newline.
        const Case cases[] = {
            {"nothing", {}, ""},
            {"one line", {"WinApplication::initializeConfigEngine_ failed\n"}, "WinApplication::initializeConfigEngine_ failed\n"},
            // A traceback comes a few words at a time; its last line may have no line feed yet.
            {"in bits", {"Traceback", " (most recent call last):\n  File", " \"x\"\n", "Error"}, "Traceback (most recent call last):\n  File \"x\"\nError\n"},
            {"more than it keeps", {many}, kept},
            {"a long line", {std::string( 3000, 'a' ) + "\n"}, std::string( StartupLogger::MAX_LINE_LENGTH, 'a' ) + "\n"},
        };

        for( const Case & c : cases )
        {
            StartupLogger logger;

            for( const std::string & chunk : c.writes )
            {
                logger.log( LM_ERROR, 0, chunk.data(), static_cast<std::uint32_t>(chunk.size()) );
            }

            // Comparing through c_str() reads the text only up to its first zero.
            EXPECT_EQ( std::string( logger.getText().c_str() ), c.text ) << c.name;
        }
    }
}
