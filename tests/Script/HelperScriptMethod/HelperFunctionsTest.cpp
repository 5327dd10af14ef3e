/*
 * Tests the helper functions that scripts import from the Tavik module: angle conventions, random
 * numbers, vector maths with zero vectors, boxes and polygons, clock readings, text lookups, and
 * the window and cursor settings. Each test passes Python expressions to expectScript or
 * expectRaises. The fixture runs a preamble first, which imports math and everything from Tavik
 * and defines v2. One test seeds the runtime's random generator from C++ and checks that the
 * scripts' draws follow it. The window test changes fields of the TestApplication object and reads
 * them back after the scripts run.
 */
#include "Support/Script/ScriptChecks.h"

#include "Support/TestApplication.h"

#include "Host/System/RuntimeApi.h"

#include <gtest/gtest.h>

#include <string>

using namespace DovalineTest;

namespace
{
    class HelperFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            // v2 rounds both coordinates to five places, so a float vector can be compared with a
            // plain tuple such as (0.6, 0.8).
            ASSERT_TRUE( ScriptEnvironment::run( "import math\nfrom Tavik import *\ndef v2(v):\n    return (round(v.x, 5), round(v.y, 5))\n" ) );
            // Clearing the log here means the tests see only their own messages, not any from the
            // preamble.
            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( HelperFunctionsTest, AnglesFollowTheGamesConventions )
{
    // The delta is the first angle minus the second, wrapped into a half turn either way: 10 - 350
    // = -340 becomes +20, and 350 - 10 = 340 becomes -20.
    expectScript( "angle_delta_deg(10, 350) == 20" );
    expectScript( "angle_delta_deg(350, 10) == -20" );
    // Here it is the second angle minus the first, wrapped into a half turn: 6.2 - 0.1 = 6.1, and
    // 6.1 - 2π ≈ -0.1832.
    expectScript( "abs(angle_length(0.1, 6.2) - -0.1832) < 1e-3" );
    expectScript( "abs(signed_angle((0, 1)) - -math.pi / 2) < 1e-5" );
    // The tolerance of 0.0011 is wider than float error, so an approximated sine or cosine still
    // passes.
    expectScript( "abs(sinf(math.pi / 2) - 1) <= 0.0011" );
    expectScript( "abs(cosf(0) - 1) <= 0.0011" );
    expectScript( "0 <= angle_norm(-0.5) <= 6.2831855" );
}

TEST_F( HelperFunctionsTest, RandomNumbersStayInTheirRanges )
{
    expectScript( "rand(0) == 0" );
    // When the upper bound is not above the lower one, range_rand and range_randf return the lower
    // bound, and rand(0) returns 0.
    expectScript( "range_rand(7, 3) == 7" );
    expectScript( "range_randf(7.5, 3.0) == 7.5" );
    expectScript( "all(0 <= rand(10) < 10 for _ in range(1000))" );
    expectScript( "all(3 <= range_rand(3, 9) < 9 for _ in range(1000))" );
    expectScript( "all(0.0 <= randf(2.0) < 2.0 for _ in range(1000))" );
    // The generator's 15 bits reach every value of a range of 8.
    expectScript( "len({rand(8) for _ in range(2000)}) == 8" );
}

TEST_F( HelperFunctionsTest, RandomNumbersComeFromTheRunTimesOneGenerator )
{
    // The generator start-up seeds and the playlist shuffle reads: a seed given to it decides
    // what the scripts draw, whichever of the functions draws.
    runtime_srand( 12345 );
    // Four draws are recorded after the seed; the script draws must reproduce the first three in
    // order.
    const int first = runtime_rand();
    const int second = runtime_rand();
    const int third = runtime_rand();
    const int fourth = runtime_rand();

    // Reseeding to the same value replays the sequence for the script functions.
    runtime_srand( 12345 );
    expectScript( "rand(32768) == " + std::to_string( first ) );
    expectScript( "randf(32768.0) == " + std::to_string( second ) );
    // A range of 32768 starting at 100 holds every 15-bit draw, so the result is 100 plus the raw
    // third draw.
    expectScript( "range_rand(100, 32868) == " + std::to_string( 100 + third ) );
    // Three draws were taken from it, no more.
    EXPECT_EQ( runtime_rand(), fourth );
}

TEST_F( HelperFunctionsTest, ZeroVectorsGiveDefinedValues )
{
    // Normalising a zero vector, or taking the direction between equal points, gives (0, 0) and
    // not NaN.
    expectScript( "v2(norm_v2((0, 0))) == (0, 0)" );
    expectScript( "v2(direction((3, 4), (3, 4))) == (0, 0)" );
    expectScript( "angle_between_two_vectors((0, 0), (1, 0)) == 0" );
    // Parallel vectors whose cosine rounds above one: no NaN.
    expectScript( "angle_between_two_vectors((1, 1e-4), (1, 1e-4)) == angle_between_two_vectors((1, 1e-4), (1, 1e-4))" );
    expectScript( "abs(angle_between_two_vectors((1, 0), (0, 2)) - math.pi / 2) < 1e-5" );
    expectScript( "v2(norm_v2((3, 4))) == (0.6, 0.8)" );
    // perp turns (x, y) into (-y, x) and perp_left turns it into (y, -x).
    expectScript( "v2(perp((1, 2))) == (-2, 1) and v2(perp_left((1, 2))) == (2, -1)" );
    expectScript( "sqrlength_v2_v2((0, 0), (3, 4)) == 25 and length_v2_v2((0, 0), (3, 4)) == 5" );
    expectScript( "sqrlength_v3_v3((0, 0, 0), (1, 2, 2)) == 9 and length_v3_v3((0, 0, 0), (1, 2, 2)) == 3" );
}

TEST_F( HelperFunctionsTest, BoxesAndPolygons )
{
    // Boxes that only touch along an edge (x = 1) count as intersecting.
    expectScript( "intersectsBoxes((0, 0), (1, 1), (1, 0), (2, 1)) is True" );
    expectScript( "intersectsBoxes((0, 0), (1, 1), (1.5, 0), (2, 1)) is False" );
    expectScript( "len(getPolygonPoints([(0, 0), (1, 0), (1, 1)])) == 3" );
    expectScript( "isPointInsidePolygon((0.5, 0.5), [(0, 0), (0, 1), (1, 1), (1, 0)]) is True" );
    expectScript( "isPointInsidePolygon((2, 2), [(0, 0), (0, 1), (1, 1), (1, 0)]) is False" );
    expectScript( "intersectsPolygons([(0, 0), (0, 2), (2, 2), (2, 0)], [(1, 1), (1, 3), (3, 3), (3, 1)]) is True" );
    expectScript( "v2(projectionPointToLine((1, 5), (0, 0), (4, 0))) == (1, 0)" );
}

TEST_F( HelperFunctionsTest, ClockReadings )
{
    // "hh:mm:ss"; the regular expression module keeps memory past the interpreter.
    expectScript( "len(getTimeString()) == 8 and getTimeString()[2::3] == '::' and getTimeString().replace(':', '').isdigit()" );
    // Only the ordering is checked: getTimeMs is never below getTime at the moment of reading.
    expectScript( "getTimeMs() >= getTime()" );
}

TEST_F( HelperFunctionsTest, TextConversionsAndDiagnostics )
{
    expectScript( "utf8ToUnicode('abc') == 'abc'" );
    expectScript( "unicodeToUtf8('abc') in ('abc', b'abc')" );
    expectScript( "getrefcount(object()) >= 1" );
    expectScript( "is_class(vec2f(1, 2)) is True and is_class(5) is False" );
    expectScript( "is_wrap(Consts.Scene) is False" );

    // A text key that no text has raises with the key in its message.
    expectRaises( "getTextByKey('missing')", "functor_kwds getTextByKey exception call 'Tavik.getTextByKey invalid get key missing'" );
    expectRaises( "getTextCharCountByKey('missing')", "Tavik.getTextCharCountByKey invalid get key missing" );
    expectScript( "hasTextByKey('missing') is False" );
}

TEST_F( HelperFunctionsTest, WindowAndCursorSettingsGoToTheApplication )
{
    // The application returned by get() is shared, so every field changed here is also seen by
    // later tests.
    Tavik::TestApplication & application = Tavik::TestApplication::get();
    application.contentResolution = Tavik::Resolution( 1024, 768 );
    application.currentResolution = Tavik::Resolution( 800, 600 );

    // The cursor is scaled from content to the current resolution: 512 * 800 / 1024 = 400 and 384
    // * 600 / 768 = 300.
    ASSERT_TRUE( ScriptEnvironment::run( "setCursorPosition((512, 384))" ) );
    EXPECT_FLOAT_EQ( 400.f, ScriptEnvironment::platformCursor().x );
    EXPECT_FLOAT_EQ( 300.f, ScriptEnvironment::platformCursor().y );

    // Without a content size the cursor stays where it is.
    application.contentResolution = Tavik::Resolution( 0, 0 );
    ASSERT_TRUE( ScriptEnvironment::run( "setCursorPosition((10, 10))" ) );
    EXPECT_FLOAT_EQ( 400.f, ScriptEnvironment::platformCursor().x );

    application.vsync = true;
    expectScript( "getVSync() is True and isValidWindowMode() is True and setCursorIcon('arrow') is True" );
    ASSERT_TRUE( ScriptEnvironment::run( "setVSync(False)\nsetParticlesEnabled(False)\nsetCursorMode(True)\n" ) );
    EXPECT_FALSE( application.vsync );
    EXPECT_FALSE( application.particlesEnabled );
    // particlesEnabled is set back by hand so that tests run after this one find particles on.
    application.particlesEnabled = true;
}
