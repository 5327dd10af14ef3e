/*
 * Pins the generator behind runtime_srand and runtime_rand: a seed fixes the sequence, and every
 * value stays within 0 to RUNTIME_RAND_MAX. s_draw reads the shared generator state, so each test
 * seeds first.
 */
#include "Host/System/RuntimeApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Returns _count values in the order drawn, and each draw advances the shared state.
    std::vector<int> s_draw( int _count )
    {
        std::vector<int> values;

        for( int index = 0; index != _count; ++index )
        {
            values.push_back( runtime_rand() );
        }

        return values;
    }
}

TEST( RuntimeRandomTest, SequenceOfTheRunTimeThatGamesWereMadeWith )
{
    // The sequence of seed 1, the one a program that never seeds sees.
    runtime_srand( 1 );
    EXPECT_EQ( (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}), s_draw( 8 ) );

    runtime_srand( 42 );
    std::vector<int> first = s_draw( 4 );
    runtime_srand( 42 );
    EXPECT_EQ( first, s_draw( 4 ) );
}

TEST( RuntimeRandomTest, ValuesStayWithinFifteenBits )
{
    runtime_srand( 0xdeadbeefu );

    bool sawHigh = false;

    for( int value : s_draw( 100000 ) )
    {
        ASSERT_GE( value, 0 );
        ASSERT_LE( value, RUNTIME_RAND_MAX );

        // A value above 32000 shows the top of the range is reached.
        sawHigh = sawHigh || value > 32000;
    }

    EXPECT_TRUE( sawHigh );
    EXPECT_EQ( 32767, RUNTIME_RAND_MAX );
}
