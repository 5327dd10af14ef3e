/*
 * Tests LogEngine, the log service: its starting state, the rule validMessage applies, per-level
 * counting in logMessage, delivery to registered loggers, and the rules for registering and
 * unregistering. TestLogger records each entry it receives and counts its flushes, so each test
 * checks what the engine handed to which logger. A message is valid when its level is at or below
 * the threshold and its flag is zero or shares a bit with the mask. logMessage counts levels 0 to
 * 6 whatever the filters, and each logger's own threshold and mask decide what it records.
 */
#include "Kernel/Log/LogEngine.h"

#include "Support/TestLogger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace Tavik;

    // Lets tests reach levels outside the named constants, such as 0, 7 and -1.
    EMessageLevel level( std::int32_t _value )
    {
        return static_cast<EMessageLevel>(_value);
    }

    TEST( LogEngine, StartsAtErrorLevelWithNoFlagsAndNoCounts )
    {
        LogEngine logEngine;

        EXPECT_EQ( logEngine.getServiceProvider(), nullptr );
        // The default threshold admits LM_ERROR but not LM_WARNING, and the default mask of 0
        // rejects any nonzero flag, so even a critical profiler message fails.
        EXPECT_TRUE( logEngine.validMessage( LM_ERROR, 0 ) );
        EXPECT_FALSE( logEngine.validMessage( LM_WARNING, 0 ) );
        EXPECT_FALSE( logEngine.validMessage( LM_CRITICAL, LM_FLAG_PROFILER ) );

        // The counters cover levels 0 to 6.
        for( std::int32_t value = 0; value != 7; ++value )
        {
            EXPECT_EQ( logEngine.getCountMessage( level( value ) ), 0u );
        }
    }

    TEST( LogEngine, ValidMessageAppliesThresholdThenFlagMask )
    {
        struct Case
        {
            std::int32_t verboseLevel;
            std::uint32_t verboseFlag;
            std::int32_t level;
            std::uint32_t flag;
            bool valid;
        };

        // Each row is threshold, mask, level, flag and the expected answer. Flag 3 with mask 1
        // passes because 3 & 1 is 1, while flag 1 with mask 2 fails because 1 & 2 is 0. A mask of
        // ~0u cannot rescue a level above the threshold.
        const Case cases[] = {
            {2, 0, 6, 0, false},
            {2, 0, 2, 0, true},
            {2, 0, 1, 0, true},
            {2, 0, 3, 0, false},
            {0, 0, 1, 0, false},
            {0, ~0u, 1, 1, false},
            {0, 0, 6, 0, false},
            {7, 0, 6, 0, true},
            {5, 0, 6, 0, false},
            {5, 0, 4, 0, true},
            {2, 0, 1, 1, false},
            {2, 1, 1, 1, true},
            {2, 1, 2, 3, true},
            {2, 2, 2, 1, false},
            {2, 1, 6, 1, false},
            {2, 1, 2, 0, true},
        };

        for( const Case & c : cases )
        {
            SCOPED_TRACE( testing::Message() << "threshold " << c.verboseLevel << " mask " << c.verboseFlag << " level " << c.level << " flag " << c.flag );

            LogEngine logEngine;
            logEngine.setVerboseLevel( level( c.verboseLevel ) );
            logEngine.setVerboseFlag( c.verboseFlag );

            EXPECT_EQ( logEngine.validMessage( level( c.level ), c.flag ), c.valid );

            // Every logger applies the same rule to its own threshold and mask.
            TestLogger logger( level( c.verboseLevel ), c.verboseFlag );
            EXPECT_EQ( logger.validMessage( level( c.level ), c.flag ), c.valid );
        }
    }

    TEST( LogEngine, LogMessageCountsEveryMessageAndLeavesFilteringToTheLoggers )
    {
        LogEngine logEngine;
        // Info, profiler and ordinary share the LM_INFO threshold and differ only in their masks,
        // so the profiler-flagged message tells them apart.
        TestLogger info( LM_INFO );
        TestLogger critical( LM_CRITICAL );
        TestLogger profiler( LM_INFO, LM_FLAG_PROFILER );
        TestLogger ordinary( LM_INFO, 0 );

        ASSERT_TRUE( logEngine.registerLogger( &info ) );
        ASSERT_TRUE( logEngine.registerLogger( &critical ) );
        ASSERT_TRUE( logEngine.registerLogger( &profiler ) );
        ASSERT_TRUE( logEngine.registerLogger( &ordinary ) );

        // The service's threshold is 2, but a direct call still reaches a level-6 logger.
        logEngine.logMessage( LM_INFO, 0, "info\n", 5 );
        logEngine.logMessage( LM_CRITICAL, 0, "boom\n", 5 );
        logEngine.logMessage( LM_MESSAGE, LM_FLAG_PROFILER, "frame\n", 6 );

        // Each call adds one to its own level's counter, even above the engine's own threshold.
        EXPECT_EQ( logEngine.getCountMessage( LM_INFO ), 1u );
        EXPECT_EQ( logEngine.getCountMessage( LM_CRITICAL ), 1u );
        EXPECT_EQ( logEngine.getCountMessage( LM_MESSAGE ), 1u );
        EXPECT_EQ( logEngine.getCountMessage( LM_ERROR ), 0u );

        // Info accepts all three messages and critical takes only "boom". Ordinary, with mask 0,
        // drops the profiler-flagged frame.
        ASSERT_EQ( info.entries().size(), 3u );
        EXPECT_EQ( info.entries()[0].text, "info\n" );
        EXPECT_EQ( info.entries()[0].level, LM_INFO );
        EXPECT_EQ( info.entries()[2].flag, LM_FLAG_PROFILER );

        ASSERT_EQ( critical.entries().size(), 1u );
        EXPECT_EQ( critical.entries()[0].text, "boom\n" );

        EXPECT_EQ( profiler.entries().size(), 3u );
        ASSERT_EQ( ordinary.entries().size(), 2u );
        EXPECT_EQ( ordinary.entries()[1].text, "boom\n" );

        // The size is taken as given; the text need not end in a zero.
        logEngine.logMessage( LM_ERROR, 0, "cut here", 3 );
        EXPECT_EQ( info.entries().back().text, "cut" );

        // The loggers are declared after the engine, so they are destroyed before it.
        // Unregistering them here keeps the engine's destructor, which flushes loggers still
        // registered, from reaching destroyed objects.
        for( TestLogger * logger : {&info, &critical, &profiler, &ordinary} )
        {
            logEngine.unregisterLogger( logger );
        }
    }

    TEST( LogEngine, CountsWithoutLoggersAndNeverOutsideItsCounters )
    {
        LogEngine logEngine;

        logEngine.logMessage( LM_ERROR, 0, "a\n", 2 );
        logEngine.logMessage( LM_ERROR, 0, "b\n", 2 );
        logEngine.logMessage( level( 0 ), 0, "c\n", 2 );
        EXPECT_EQ( logEngine.getCountMessage( LM_ERROR ), 2u );
        EXPECT_EQ( logEngine.getCountMessage( level( 0 ) ), 1u );

        TestLogger logger;
        ASSERT_TRUE( logEngine.registerLogger( &logger ) );

        // Levels past the counters are still delivered, and counted nowhere.
        logEngine.logMessage( level( 7 ), 0, "seven\n", 6 );
        logEngine.logMessage( level( -1 ), 0, "minus\n", 6 );
        // Neither 7 nor -1 touches a counter, and asking for them returns 0.
        EXPECT_EQ( logEngine.getCountMessage( level( 7 ) ), 0u );
        EXPECT_EQ( logEngine.getCountMessage( level( -1 ) ), 0u );
        EXPECT_EQ( logEngine.getCountMessage( LM_INFO ), 0u );
        EXPECT_EQ( logEngine.getCountMessage( level( 0 ) ), 1u );
        EXPECT_EQ( logger.entries().size(), 2u );

        logEngine.unregisterLogger( &logger );
    }

    TEST( LogEngine, LoggersAreAddedOnceAndRemovedWithAFlush )
    {
        // Declared outside the inner scope, these loggers outlive the engine, so their flush
        // counts can be read after it is destroyed.
        TestLogger first;
        TestLogger second;
        TestLogger third;
        TestLogger stranger;

        {
            LogEngine logEngine;

            // A null logger and a second registration of the same logger are both refused.
            EXPECT_FALSE( logEngine.registerLogger( nullptr ) );
            ASSERT_TRUE( logEngine.registerLogger( &first ) );
            EXPECT_FALSE( logEngine.registerLogger( &first ) );
            ASSERT_TRUE( logEngine.registerLogger( &second ) );
            ASSERT_TRUE( logEngine.registerLogger( &third ) );

            logEngine.logMessage( LM_ERROR, 0, "one\n", 4 );
            EXPECT_EQ( first.entries().size(), 1u );

            logEngine.unregisterLogger( &second );
            EXPECT_EQ( second.flushes(), 1u );
            // Removing a logger that is not registered, whether already removed, never added or
            // null, does nothing and flushes nothing.
            logEngine.unregisterLogger( &second );
            logEngine.unregisterLogger( &stranger );
            logEngine.unregisterLogger( nullptr );
            EXPECT_EQ( second.flushes(), 1u );
            EXPECT_EQ( stranger.flushes(), 0u );

            logEngine.logMessage( LM_ERROR, 0, "two\n", 4 );
            EXPECT_EQ( first.entries().size(), 2u );
            EXPECT_EQ( second.entries().size(), 1u );
            EXPECT_EQ( third.entries().size(), 2u );

            // A removed logger can come back.
            EXPECT_TRUE( logEngine.registerLogger( &second ) );
            EXPECT_EQ( first.flushes(), 0u );
        }

        // The service flushes the loggers still registered when it goes, and destroys none.
        EXPECT_EQ( first.flushes(), 1u );
        EXPECT_EQ( second.flushes(), 2u );
        EXPECT_EQ( third.flushes(), 1u );
    }
}
