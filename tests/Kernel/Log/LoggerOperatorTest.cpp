/*
 * Tests LoggerOperator, which formats a printf-style message and hands it to a log service with a
 * level and flag, and the LOGGER_ statements built on it. Most tests use a fixture with its own
 * engine and one TestLogger. The statement test uses the program's shared service from
 * TestServices and restores that service's settings afterwards. The tests cover the 2046-character
 * limit with its added newline, one message per chained call, raw text through logMessage, the
 * fallback when formatting fails, a null service, skipped arguments for unwanted messages, and
 * whole lines from concurrent threads.
 */
#include "Kernel/Log/Logger.h"
#include "Kernel/Log/LogEngine.h"
#include "Kernel/Log/LoggerOperator.h"
#include "Kernel/ServiceProvider/ServiceProvider.h"

#include "Support/TestLogger.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace Tavik;

    // One engine and logger per test; the operator needs nothing else.
    class LoggerOperatorTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE( m_logEngine.registerLogger( &m_logger ) );
        }

        // m_logger is declared after m_logEngine and is destroyed first. It must therefore be
        // unregistered before the engine's destructor flushes the loggers still registered.
        void TearDown() override
        {
            m_logEngine.unregisterLogger( &m_logger );
        }

        LogEngine m_logEngine;
        TestLogger m_logger;
    };

    TEST_F( LoggerOperatorTest, KeepsAtMost2046CharactersAndAppendsANewline )
    {
        // The lengths straddle the limit: 2045 and 2046 are kept whole, while 2047 and 3000 are
        // cut to 2046. The last character is set to 'y' so that a cut visibly drops the tail: for
        // 2047 the kept text is 2046 'x' with no 'y'.
        const std::size_t lengths[] = {0, 1, 2045, 2046, 2047, 3000};

        for( std::size_t length : lengths )
        {
            SCOPED_TRACE( length );

            m_logger.clear();
            std::string text( length, 'x' );
            if( length != 0 )
            {
                text.back() = 'y';
            }

            // Passing the text through "%s" makes the limit apply to the formatted result, not to
            // the format string.
            LoggerOperator( &m_logEngine, LM_ERROR, 0 )("%s", text.c_str());

            std::size_t kept = length < 2046 ? length : 2046;
            ASSERT_EQ( m_logger.entries().size(), 1u );
            // Kept + 1 counts the newline the operator appends.
            EXPECT_EQ( m_logger.entries()[0].text.size(), kept + 1 );
            EXPECT_EQ( m_logger.entries()[0].text, text.substr( 0, kept ) + "\n" );
        }
    }

    TEST_F( LoggerOperatorTest, FormatsPrintfStyleWithLevelAndFlag )
    {
        LoggerOperator( &m_logEngine, LM_INFO, LM_FLAG_PROFILER )("PluginService::loadPlugin load %s (%d, %.2f)", "Flarewick", -3, 0.5);

        ASSERT_EQ( m_logger.entries().size(), 1u );
        EXPECT_EQ( m_logger.entries()[0].text, "PluginService::loadPlugin load Flarewick (-3, 0.50)\n" );
        EXPECT_EQ( m_logger.entries()[0].level, LM_INFO );
        EXPECT_EQ( m_logger.entries()[0].flag, LM_FLAG_PROFILER );
        EXPECT_EQ( m_logEngine.getCountMessage( LM_INFO ), 1u );
    }

    TEST_F( LoggerOperatorTest, ChainedCallsAreSeparateMessages )
    {
        // Each call on the returned operator sends and counts its own message.
        LoggerOperator( &m_logEngine, LM_ERROR, 0 )("first %d", 1)("second %d", 2);

        ASSERT_EQ( m_logger.entries().size(), 2u );
        EXPECT_EQ( m_logger.entries()[0].text, "first 1\n" );
        EXPECT_EQ( m_logger.entries()[1].text, "second 2\n" );
        EXPECT_EQ( m_logEngine.getCountMessage( LM_ERROR ), 2u );
    }

    TEST_F( LoggerOperatorTest, LogMessagePassesTheTextUnchanged )
    {
        // Nothing is formatted and no newline is added: "%s" stays literal, and size 9 ends the
        // text at "print 100".
        LoggerOperator( &m_logEngine, LM_MESSAGE, 0 ).logMessage( "print 100%s", 9 );

        ASSERT_EQ( m_logger.entries().size(), 1u );
        EXPECT_EQ( m_logger.entries()[0].text, "print 100" );
        EXPECT_EQ( m_logger.entries()[0].level, LM_MESSAGE );
    }

    TEST_F( LoggerOperatorTest, AFormatTheFormatterRejectsLogsTheComplaintThenTheRawFormat )
    {
        // A wide character the "C" locale cannot convert makes the formatter fail.
        const wchar_t wide[] = {wchar_t( 0xE9 ), 0};
        // The probe checks that this platform's snprintf really fails on the wide character;
        // otherwise the test would not reach the fallback path.
        char probe[16];
        ASSERT_LT( std::snprintf( probe, sizeof( probe ), "%ls", wide ), 0 ) << "this formatter accepts the probe";

        LoggerOperator( &m_logEngine, LM_ERROR, 0 )("FileEngine::openFile: bad path %ls", wide);

        ASSERT_EQ( m_logger.entries().size(), 2u );
        // The complaint comes first, then the unformatted format string with a newline, and both
        // count as LM_ERROR.
        EXPECT_EQ( m_logger.entries()[0].text, "LoggerOperator::operator invalid message :(\n" );
        EXPECT_EQ( m_logger.entries()[0].text.size(), 44u );
        EXPECT_EQ( m_logger.entries()[1].text, "FileEngine::openFile: bad path %ls\n" );
        EXPECT_EQ( m_logEngine.getCountMessage( LM_ERROR ), 2u );
    }

    TEST_F( LoggerOperatorTest, ARejectedFormatLongerThanTheBufferLogsOnlyTheComplaint )
    {
        const wchar_t wide[] = {wchar_t( 0xE9 ), 0};

        for( std::size_t length : {2046u, 2047u, 2048u} )
        {
            SCOPED_TRACE( length );
            m_logger.clear();

            // The format is exactly length characters long, with the failing "%ls" as its last
            // three. At 2046 and 2047 the raw format follows the complaint; at 2048 only the
            // complaint arrives.
            std::string format = std::string( length - 3, 'f' ) + "%ls";
            LoggerOperator( &m_logEngine, LM_ERROR, 0 )(format.c_str(), wide);

            if( length <= 2047 )
            {
                ASSERT_EQ( m_logger.entries().size(), 2u );
                EXPECT_EQ( m_logger.entries()[1].text, format + "\n" );
            }
            else
            {
                ASSERT_EQ( m_logger.entries().size(), 1u );
            }
            EXPECT_EQ( m_logger.entries()[0].text, "LoggerOperator::operator invalid message :(\n" );
        }
    }

    TEST_F( LoggerOperatorTest, WorksWithoutAService )
    {
        // With no service both calls do nothing, yet each still returns an operator, so the chain
        // runs.
        LoggerOperator( nullptr, LM_ERROR, 0 )("lost %d", 1).logMessage( "lost\n", 5 );
        EXPECT_TRUE( m_logger.entries().empty() );
    }

    TEST( Logger, StatementsFormatOnlyWantedMessages )
    {
        // The log service every LOGGER_ statement of this program finds through the cached lookup.
        ServiceProviderInterface * provider = TestServices::get().provider();
        LogServiceInterface * logService = TestServices::get().logService();
        TestLogger logger;
        ASSERT_TRUE( logService->registerLogger( &logger ) );
        // Threshold LM_ERROR with mask 0 rejects LM_INFO by level and the critical profiler
        // statement by flag.
        logService->setVerboseLevel( LM_ERROR );
        logService->setVerboseFlag( 0 );

        std::uint32_t evaluated = 0;
        // The lambda counts its own evaluations, showing whether a statement formatted its
        // arguments at all.
        auto argument = [&evaluated]() { ++evaluated; return 7; };

        LOGGER_INFO( provider )("ServiceTest::info %d", argument());
        LOGGER_VERBOSE_LEVEL( provider, LM_CRITICAL, LM_FLAG_PROFILER )("ServiceTest::profile %d", argument());
        // Rejected statements skip their argument lists, so evaluated stays 0. The accepted error
        // statement then evaluates it once, and the critical one takes no argument.
        EXPECT_EQ( evaluated, 0u );
        EXPECT_TRUE( logger.entries().empty() );

        LOGGER_ERROR( provider )("ServiceTest::error %d", argument());
        LOGGER_CRITICAL( provider )("ServiceTest::critical");
        EXPECT_EQ( evaluated, 1u );

        ASSERT_EQ( logger.entries().size(), 2u );
        EXPECT_EQ( logger.entries()[0].text, "ServiceTest::error 7\n" );
        EXPECT_EQ( logger.entries()[0].level, LM_ERROR );
        EXPECT_EQ( logger.entries()[1].level, LM_CRITICAL );

        // A statement in an if without braces keeps the else of the enclosing if.
        bool elseTaken = false;
        // Evaluated is 1 here, so the outer if is false. If the statement expanded to a bare if,
        // the else would attach to it and elseTaken would stay false.
        if( evaluated == 0 )
            LOGGER_ERROR( provider )("ServiceTest::unreached");
        else
            elseTaken = true;
        EXPECT_TRUE( elseTaken );

        logService->unregisterLogger( &logger );
        // The shared service goes back to threshold 7 with every mask bit set. By the validMessage
        // rule this admits levels up to 7 with any flag, so later users of the service are not
        // filtered by this test's settings.
        logService->setVerboseLevel( static_cast<EMessageLevel>(7) );
        logService->setVerboseFlag( ~0u );
    }

    // Writes one byte at a time, so that two messages delivered at once would interleave.
    class ByteLogger
        : public TestLogger
    {
    public:
        void log( EMessageLevel, std::uint32_t, const char * _text, std::uint32_t _size ) override
        {
            for( std::uint32_t index = 0; index != _size; ++index )
            {
                output.push_back( _text[index] );
                // Index 0 also matches, so the first yield comes right after the first byte,
                // giving other threads a chance to write between bytes of one message.
                if( index % 16 == 0 )
                {
                    std::this_thread::yield();
                }
            }
        }

        std::string output;
    };

    TEST( LogEngineThreads, ConcurrentMessagesArriveAsWholeLines )
    {
        constexpr std::uint32_t threadCount = 4;
        constexpr std::uint32_t messageCount = 300;

        LogEngine logEngine;
        ByteLogger logger;
        ASSERT_TRUE( logEngine.registerLogger( &logger ) );

        std::vector<std::thread> threads;
        // Four threads each log 300 messages into one engine through their own operators, 1200 in
        // all.
        for( std::uint32_t thread = 0; thread != threadCount; ++thread )
        {
            threads.emplace_back( [&logEngine, thread]()
            {
                for( std::uint32_t message = 0; message != messageCount; ++message )
                {
                    LoggerOperator( &logEngine, LM_ERROR, 0 )("Worker::run thread %u message %u padding %s", thread, message, "abcdefghijklmnopqrstuvwxyz0123456789");
                }
            } );
        }

        for( std::thread & thread : threads )
        {
            thread.join();
        }

        EXPECT_EQ( logEngine.getCountMessage( LM_ERROR ), threadCount * messageCount );

        std::map<std::uint32_t, std::uint32_t> nextMessage;
        std::istringstream lines( logger.output );
        std::string line;
        std::uint32_t lineCount = 0;
        // Each line must parse and rebuild exactly, so a stray byte from another message fails it.
        // nextMessage starts each thread at 0 through the map's default value.
        while( std::getline( lines, line ) )
        {
            unsigned int thread = 0;
            unsigned int message = 0;
            char padding[64] = {};
            ASSERT_EQ( std::sscanf( line.c_str(), "Worker::run thread %u message %u padding %63s", &thread, &message, padding ), 3 ) << line;
            ASSERT_STREQ( padding, "abcdefghijklmnopqrstuvwxyz0123456789" ) << line;
            ASSERT_EQ( line, "Worker::run thread " + std::to_string( thread ) + " message " + std::to_string( message ) + " padding " + padding );

            // Each thread's messages arrive whole and in its own order.
            ASSERT_EQ( nextMessage[thread], message );
            ++nextMessage[thread];
            ++lineCount;
        }

        EXPECT_EQ( lineCount, threadCount * messageCount );
        // The output ends in a newline, so the last message also arrived whole.
        EXPECT_EQ( logger.output.back(), '\n' );

        logEngine.unregisterLogger( &logger );
    }
}
