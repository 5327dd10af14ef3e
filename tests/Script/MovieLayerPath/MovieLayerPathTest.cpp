// The frames and length of a movie layer's path, for layers of any in and out times.

#include "Script/MovieLayerPath/MovieLayerPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST( MovieLayerPathTest, FramesAreTheRoundedOutFrameLessTheRoundedInFrame )
{
    struct Case
    {
        float in;
        float out;
        float duration;
        std::uint32_t frames;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    const Case cases[] = {
        {0.f, 1000.f, 100.f, 10},
        {40.f, 1000.f, 100.f, 10},       // the in time rounds down to frame 0
        {50.f, 1000.f, 100.f, 9},        // and half a frame rounds up
        {0.f, 1049.f, 100.f, 10},
        {300.f, 320.f, 100.f, 0},        // in and out in the same frame: an empty path
        {500.f, 200.f, 100.f, 0},        // out before in: no frames, not a wrapped count
        {0.f, 1000.f, 0.f, 0},           // no frame duration
        {0.f, 1000.f, -40.f, 0},
        {0.f, 1000.f, nan, 0},
        {nan, 1000.f, 100.f, 0},
        {0.f, inf, 100.f, 0},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( c.frames, Tavik::MovieLayerPath::frameCount( c.in, c.out, c.duration ) ) << c.in << " " << c.out << " " << c.duration;
    }
}

TEST( MovieLayerPathTest, LengthSumsTheStepsBetweenPositions )
{
    const mt::vec3f path[] = {mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 3.f, 4.f, 0.f ), mt::vec3f( 3.f, 4.f, 2.f )};

    EXPECT_FLOAT_EQ( 7.f, Tavik::MovieLayerPath::length( path, 3 ) );
    EXPECT_FLOAT_EQ( 0.f, Tavik::MovieLayerPath::length( path, 1 ) );
    EXPECT_FLOAT_EQ( 0.f, Tavik::MovieLayerPath::length( path, 0 ) );
}
