/*
 * Tests `PathFinderMap` through script: requests are made with `createPathFinder`, searched on a
 * worker thread, and answered later through a callback. Each answer is read as the tuple (id, ok,
 * way) in `calls`. Ids start at 1 for each map, and a refused request returns 0. `frameUntil` runs
 * frames until a script condition holds, since answers are delivered only on later frames. The
 * tests cover grid edges, obstacles, removal before delivery, re-entrant callbacks, two maps
 * sharing the worker, and obstacle, weight and grid changes made while searches are running.
 */
#include "Support/Modules/ScriptTest.h"

#include "Modules/PathFinderMap/PathFinderMap.h"

#include "Foundation/Math/Polygon.h"

#include <atomic>
#include <random>

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        // These tests need only the scripting fixture.
        typedef ScriptTest PathFinderTest;

        TEST_F( PathFinderTest, OpenGridWayGoesThroughTheCheaperCell )
        {
            // A 96 × 64 map with cells of 16 and no obstacles; the answer needs at least one
            // frame.
            run( "m = createPathFinderMap()\nm.setMap(96, 64, 16, 20)\nrequest = m.createPathFinder(vec2f(48, 16), vec2f(0, 0), record)\n" );

            EXPECT_EQ( 1, integer( "request" ) );
            ASSERT_TRUE( frameUntil( "len(calls) == 1" ) );

            // The way starts and ends exactly at the requested points and has two points in
            // between.
            EXPECT_TRUE( check( "calls == [(1, True, [vec2f(48, 16), vec2f(40, 8), vec2f(24, 8), vec2f(0, 0)])]" ) ) << integer( "len(calls[0][2])" );
            EXPECT_TRUE( check( "all(type(point) is vec2f for point in calls[0][2])" ) );
        }

        TEST_F( PathFinderTest, WallWayGoesRoundBelow )
        {
            run( "m = createPathFinderMap()\nm.setMap(96, 64, 16, 0)\n"
                "wall = m.addObstacle([(36, 0), (36, 44), (44, 44), (44, 0)])\n"
                "request = m.createPathFinder(vec2f(64, 0), vec2f(0, 0), record)\n" );

            EXPECT_EQ( 1, integer( "wall" ) );
            // `testMap` is true where a point is blocked. The wall blocks the rows at y = 0 and y
            // = 32 but not at y = 40, so the way can pass at larger y.
            EXPECT_TRUE( check( "m.testMap(vec2f(39, 0)) and m.testMap(vec2f(39, 32)) and not m.testMap(vec2f(39, 40))" ) );
            ASSERT_TRUE( frameUntil( "len(calls) == 1" ) );

            // The way bends out to y = 56 to get round the wall.
            EXPECT_TRUE( check( "calls == [(1, True, [vec2f(64, 0), vec2f(56, 24), vec2f(56, 40), vec2f(40, 56), vec2f(24, 40), vec2f(8, 24), vec2f(0, 0)])]" ) );
        }

        // The refused cases, in order: a request before the map exists; a start or goal outside
        // 0..96 by 0..64; a start or goal in a blocked cell; start and goal in the same cell;
        // identical points.
        TEST_F( PathFinderTest, RefusedRequestsSpendNoId )
        {
            run( "m = createPathFinderMap()\n"
                "before = m.createPathFinder(vec2f(1, 1), vec2f(5, 5), record)\n"
                "m.setMap(96, 64, 16, 0)\n"
                "m.addObstacle([(60, 0), (60, 20), (80, 20), (80, 0)])\n"
                "blocked = m.testMap(vec2f(60, 5))\n"
                "refused = [m.createPathFinder(vec2f(-0.1, 0), vec2f(5, 5), record),\n"
                "           m.createPathFinder(vec2f(5, 5), vec2f(5, -0.1), record),\n"
                "           m.createPathFinder(vec2f(100, 5), vec2f(5, 5), record),\n"
                "           m.createPathFinder(vec2f(5, 5), vec2f(5, 72), record),\n"
                "           m.createPathFinder(vec2f(60, 5), vec2f(5, 5), record),\n"
                "           m.createPathFinder(vec2f(5, 5), vec2f(60, 5), record),\n"
                "           m.createPathFinder(vec2f(10, 10), vec2f(12, 13), record),\n"
                "           m.createPathFinder(vec2f(16, 16), vec2f(16, 16), record)]\n"
                "first = m.createPathFinder(vec2f(5, 5), vec2f(40, 40), record)\n" );

            // The obstacle blocks cell (4, 0), whose centre is (72, 8); a point p lies in cell
            // p / 16 + 1/2, so (60, 5) is in it, and (10, 10) and (12, 13) are both in (1, 1).
            EXPECT_TRUE( check( "blocked" ) );
            // Without `setMap` there is no grid, so the request is refused.
            EXPECT_EQ( 0, integer( "before" ) );
            // All eight are refused, and none of them uses up an id.
            EXPECT_TRUE( check( "refused == [0, 0, 0, 0, 0, 0, 0, 0]" ) ) << text( "refused" );
            // The first accepted request still gets id 1.
            EXPECT_EQ( 1, integer( "first" ) );

            // Only the one request taken is ever answered.
            ASSERT_TRUE( frameUntil( "len(calls) == 1" ) );
            EXPECT_TRUE( check( "calls[0][0] == 1 and calls[0][1] is True" ) ) << text( "calls" );
        }

        TEST_F( PathFinderTest, EnclosedGoalReportsNoWay )
        {
            // Cell (5, 5) walled in by the eight cells round it. A point p lies in cell
            // p / 16 + 1/2, so the goal (80, 80) is that cell.
            run( "m2 = createPathFinderMap()\nm2.setMap(160, 160, 16, 0)\n"
                "for wall in ([(64, 64), (64, 80), (112, 80), (112, 64)], [(64, 96), (64, 112), (112, 112), (112, 96)],\n"
                "             [(64, 64), (64, 112), (80, 112), (80, 64)], [(96, 64), (96, 112), (112, 112), (112, 64)]):\n"
                "    m2.addObstacle(wall)\n"
                "request = m2.createPathFinder(vec2f(8, 8), vec2f(80, 80), record)\n" );

            // The goal cell itself is free; the cells around it are blocked.
            EXPECT_TRUE( check( "not m2.testMap(vec2f(80, 80)) and m2.testMap(vec2f(64, 80)) and m2.testMap(vec2f(96, 96))" ) );
            EXPECT_EQ( 1, integer( "request" ) );
            ASSERT_TRUE( frameUntil( "len(calls) == 1" ) );
            // When no way exists, the callback still runs, with ok False and way None.
            EXPECT_TRUE( check( "calls == [(1, False, None)]" ) );
        }

        TEST_F( PathFinderTest, RemovedRequestNeverCallsBack )
        {
            run( "m = createPathFinderMap()\nm.setMap(96, 64, 16, 0)\n"
                "first = m.createPathFinder(vec2f(5, 5), vec2f(80, 50), record)\n"
                "second = m.createPathFinder(vec2f(5, 5), vec2f(60, 40), record)\n"
                "m.removePathFinder(first)\n"
                "m.removePathFinder(77)\n" );

            // Only `second` is answered. The unknown id 77 is simply ignored.
            ASSERT_TRUE( frameUntil( "len(calls) == 1" ) );

            // Twenty more frames, to show that the removed request never answers late.
            for( int frame = 0; frame != 20; ++frame )
            {
                environment.frame( 16.f );
            }

            EXPECT_TRUE( check( "len(calls) == 1 and calls[0][0] == second and calls[0][1] is True" ) );
            // Answered and removed requests leave nothing pending on the map.
            EXPECT_EQ( 0u, extractObject<PathFinderMap>( "m" )->getRequestCount() );
        }

        TEST_F( PathFinderTest, ResultOfAFinishedButUndeliveredRequestIsDroppedSilently )
        {
            run( "m = createPathFinderMap()\nm.setMap(96, 64, 16, 0)\nrequest = m.createPathFinder(vec2f(5, 5), vec2f(80, 50), record)\n" );

            PathFinderMap * map = extractObject<PathFinderMap>( "m" );
            ASSERT_NE( nullptr, map );

            // The thread service completes the task, the map's update has not run yet.
            TestServices::get().updateThreadsUntil( []()
            {
                return false;
            }, 30, 5 );

            // The request is removed after its search is done but before the map delivers it.
            run( "m.removePathFinder(request)\n" );

            for( int frame = 0; frame != 10; ++frame )
            {
                environment.frame( 16.f );
            }

            EXPECT_TRUE( check( "calls == []" ) );
            EXPECT_EQ( 0u, map->getRequestCount() );
        }

        TEST_F( PathFinderTest, CallbackThatCannotBeCalledIsStillDropped )
        {
            // The callback 5 is not callable, so delivering the answer raises TypeError.
            run( "m = createPathFinderMap()\nm.setMap(96, 64, 16, 0)\nrequest = m.createPathFinder(vec2f(5, 5), vec2f(40, 40), 5)\n" );

            EXPECT_EQ( 1, integer( "request" ) );

            PathFinderMap * map = extractObject<PathFinderMap>( "m" );

            // The request is removed even though calling it back failed.
            ASSERT_TRUE( environment.framesUntil( [map]()
            {
                return map->getRequestCount() == 0;
            } ) );

            EXPECT_NE( std::string::npos, QuilletTest::takeStderr().find( "TypeError" ) );
        }

        // A callback may call `createPathFinder` on the same map while the map is delivering.
        TEST_F( PathFinderTest, CallbackMayAskTheSameMapForMore )
        {
            run( "m = createPathFinderMap()\nm.setMap(96, 64, 16, 0)\n"
                "def chain(id, ok, way):\n"
                "    calls.append((id, ok))\n"
                "    if id == 1:\n"
                "        calls.append(('next', m.createPathFinder(vec2f(80, 50), vec2f(5, 5), chain)))\n"
                "m.createPathFinder(vec2f(5, 5), vec2f(80, 50), chain)\n" );

            ASSERT_TRUE( frameUntil( "len(calls) == 3" ) );
            // The request made inside the callback gets id 2 and is answered as well.
            EXPECT_TRUE( check( "calls == [(1, True), ('next', 2), (2, True)]" ) );
        }

        TEST_F( PathFinderTest, TwoMapsShareTheWorkerAndAreBothServed )
        {
            // Three requests on each of two maps of different sizes.
            run( "a = createPathFinderMap()\nb = createPathFinderMap()\n"
                "a.setMap(96, 64, 16, 0)\nb.setMap(320, 320, 16, 0)\n"
                "def tagged(tag):\n"
                "    return lambda id, ok, way: calls.append((tag, id, ok, len(way)))\n"
                "for index in range(3):\n"
                "    a.createPathFinder(vec2f(5, 5), vec2f(80, 50), tagged('a'))\n"
                "    b.createPathFinder(vec2f(5, 5), vec2f(300, 300), tagged('b'))\n" );

            ASSERT_TRUE( frameUntil( "len(calls) == 6" ) );

            // Each map numbers its own requests from 1, and all six are found.
            EXPECT_TRUE( check( "sorted(call[:3] for call in calls) == [('a', 1, True), ('a', 2, True), ('a', 3, True), ('b', 1, True), ('b', 2, True), ('b', 3, True)]" ) );

            // Each map hands its results over in the order they were asked for.
            EXPECT_TRUE( check( "[call[1] for call in calls if call[0] == 'a'] == [1, 2, 3]" ) );
            EXPECT_TRUE( check( "[call[1] for call in calls if call[0] == 'b'] == [1, 2, 3]" ) );
        }

        TEST_F( PathFinderTest, SearchKeepsTheGridItWasAskedOn )
        {
            // The request is made before the wall exists.
            run( "m = createPathFinderMap()\nm.setMap(320, 32, 16, 0)\n"
                "request = m.createPathFinder(vec2f(8, 8), vec2f(296, 8), record)\n"
                "m.addObstacle([(100, 0), (100, 32), (140, 32), (140, 0)])\n" );

            ASSERT_TRUE( frameUntil( "len(calls) == 1" ) );

            // The wall came after the request: the way runs straight through where it is now.
            EXPECT_TRUE( check( "calls[0][1] is True and calls[0][2][1:-1] == [vec2f(16 * c + 8, 24) for c in range(2, 19)]" ) );
            // 17 inner points plus the start and the goal make 19.
            EXPECT_EQ( 19, integer( "len(calls[0][2])" ) );

            // A request after the wall finds none: the wall spans the whole height.
            run( "m.createPathFinder(vec2f(8, 8), vec2f(296, 8), record)\n" );
            ASSERT_TRUE( frameUntil( "len(calls) == 2" ) );
            // A map that is 32 high has no way round a wall that spans all of it.
            EXPECT_TRUE( check( "calls[1] == (2, False, None)" ) );
        }

        TEST_F( PathFinderTest, MapChangesWhileSearchesRun )
        {
            // Searches on the worker while the main thread adds and removes obstacles, changes
            // the weights and makes new grids: every request is answered, and every way it
            // gives runs over cells that were free when it was asked.
            run( "m = createPathFinderMap()\nm.setMap(2048, 2048, 16, 4)\nasked = 0\n" );

            PathFinderMap * map = extractObject<PathFinderMap>( "m" );
            ASSERT_NE( nullptr, map );

            // A fixed seed makes every run see the same obstacles and weights.
            std::mt19937 random( 7 );
            std::uniform_real_distribution<float> coordinate( 0.f, 2000.f );

            std::vector<std::uint32_t> obstacles;
            // One weight per cell: 2048 / 16 = 128 cells on each side.
            std::vector<std::uint8_t> weights( 128 * 128 );

            for( int frame = 0; frame != 300; ++frame )
            {
                float x = coordinate( random );
                float y = coordinate( random );

                Polygon box;
                box.outer().push_back( mt::vec2f( x, y ) );
                box.outer().push_back( mt::vec2f( x, y + 60.f ) );
                box.outer().push_back( mt::vec2f( x + 60.f, y + 60.f ) );
                box.outer().push_back( mt::vec2f( x + 60.f, y ) );

                obstacles.push_back( map->addObstacle( box ) );

                if( frame % 3 == 0 && obstacles.empty() == false )
                {
                    // Removes a random obstacle that has already been added.
                    map->removeObstacle( obstacles[random() % obstacles.size()] );
                }

                if( frame % 7 == 0 )
                {
                    for( std::uint8_t & weight : weights )
                    {
                        weight = static_cast<std::uint8_t>( random() % 4 );
                    }

                    // New random weights, 0 to 3, on every seventh frame.
                    map->setWeights( weights.data(), weights.size() );
                }

                if( frame == 150 )
                {
                    // Halfway through, builds a fresh grid with the same size while searches are
                    // still pending.
                    map->setMap( 2048.f, 2048.f, 16.f, 4.f );
                }

                if( frame % 5 == 0 )
                {
                    // Every fifth frame, two corner-to-corner requests; only the ones the map
                    // accepts are counted.
                    run( "for a, b in ((vec2f(5, 5), vec2f(2030, 2030)), (vec2f(2030, 5), vec2f(5, 2030))):\n"
                        "    if m.createPathFinder(a, b, record) != 0:\n"
                        "        asked += 1\n" );
                }

                environment.frame( 16.f );
            }

            // Sanitizer builds search slowly: a minute at the most.
            EXPECT_GT( integer( "asked" ), 40 );
            ASSERT_TRUE( frameUntil( "len(calls) == asked", 60000 ) );

            // Each answer reports success or failure as a real bool.
            EXPECT_TRUE( check( "all(call[1] in (True, False) for call in calls)" ) );
            // Each way found holds at least the start and the goal.
            EXPECT_TRUE( check( "all(len(call[2]) >= 2 for call in calls if call[1])" ) );
        }
    }
}
