/*
 * Exercises PathFinderMap through its public calls: grid sizing from setMap, how world points map
 * onto cells, refusal of bad sizes, ring growth, obstacle ids and removal, polygon queries with
 * holes, per-cell weights and debug drawing. Each test gets a fresh fixture whose map is bound to
 * the shared test services and initialized. The shared logger is cleared first, so error checks
 * see only that test's messages. Shapes come from s_polygon and s_box, and blocked() snapshots the
 * grid so cell states can be compared before and after a change.
 */
#include "Support/Modules/ModulesEnvironment.h"

#include "Modules/PathFinderMap/PathFinderMap.h"

#include "Foundation/Math/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        // Copies the outer points in the given order and adds one inner ring per entry of _inners,
        // appending an empty ring and filling it through back(); nothing is closed or reordered,
        // so a ring is closed only if the caller repeats its first point.
        Polygon s_polygon( const std::vector<mt::vec2f> & _outer, const std::vector<std::vector<mt::vec2f>> & _inners = {} )
        {
            Polygon polygon;

            for( const mt::vec2f & point : _outer )
            {
                polygon.outer().push_back( point );
            }

            for( const std::vector<mt::vec2f> & inner : _inners )
            {
                polygon.inners().emplace_back();

                for( const mt::vec2f & point : inner )
                {
                    polygon.inners().back().push_back( point );
                }
            }

            return polygon;
        }

        // Lists the corners as (x0, y0), (x0, y1), (x1, y1), (x1, y0) without repeating the first,
        // so the ring is passed in open.
        Polygon s_box( float _x0, float _y0, float _x1, float _y1 )
        {
            return s_polygon( {{_x0, _y0}, {_x0, _y1}, {_x1, _y1}, {_x1, _y0}} );
        }

        class PathFinderMapTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                // The environment is fetched first so the shared services exist before the map is
                // given their provider; the logger is cleared because it is shared across tests.
                ModulesEnvironment::get();
                logger.clear();

                map.setServiceProvider( TestServices::get().provider() );
                // Every test below relies on an initialized map, so a failure stops the test here.
                ASSERT_TRUE( map.initialize() );
            }

            // Returns the grid as rows[row][column], while is_blocked takes the column first;
            // callers index both[1][2] as row 1, column 2.
            std::vector<std::vector<bool>> blocked() const
            {
                const tracelane::cell_grid & grid = map.getGrid();
                std::vector<std::vector<bool>> rows( grid.rows(), std::vector<bool>( grid.columns() ) );

                for( std::uint32_t r = 0; r != grid.rows(); ++r )
                {
                    for( std::uint32_t c = 0; c != grid.columns(); ++c )
                    {
                        rows[r][c] = grid.is_blocked( c, r );
                    }
                }

                return rows;
            }

        protected:
            // A reference to the one shared logger, not a per-test copy, which is why SetUp and
            // the loops below clear it.
            TestLogger & logger = TestServices::get().logger();
            PathFinderMap map;
        };

        TEST_F( PathFinderMapTest, SetMapAndTheCellRuleAtTheEdges )
        {
            // 100 / 16 = 6.25 and 50 / 16 = 3.125 give 6 columns and 3 rows, so a partial cell at
            // the far edge is not added.
            map.setMap( 100.f, 50.f, 16.f, 0.f );

            ASSERT_EQ( 6, map.getGrid().columns() );
            ASSERT_EQ( 3, map.getGrid().rows() );

            // Column 5 (centre 88) and column 0 (centre 8) blocked from top to bottom.
            ASSERT_EQ( 1u, map.addObstacle( s_box( 80.f, -100.f, 96.f, 100.f ) ) );
            // Gets id 2, one after the first add; the box's x range 0..15 covers column 0's centre
            // at 8.
            ASSERT_EQ( 2u, map.addObstacle( s_box( 0.f, -100.f, 15.f, 100.f ) ) );

            struct Case
            {
                mt::vec2f point;
                bool blocked;
            };

            // The expectations match a cell index of (coordinate + 8) / 16 truncated toward zero,
            // with an index past the grid reading free: 87.9 + 8 = 95.9 gives column 5 (blocked)
            // and 88 + 8 = 96 gives column 6 (outside); -20 + 8 = -12 truncates to column 0
            // (blocked) while -24 + 8 = -16 gives column -1; y 39.9 gives row 2 and y 40 gives row
            // 3 of 3.
            const Case cases[] = {
                {{87.9f, 10.f}, true},
                {{88.f, 10.f}, false},
                // A cell's drawing centre reads the next column.
                {{72.f, 10.f}, true},
                {{71.9f, 10.f}, false},
                {{-20.f, 10.f}, true},
                {{-24.f, 10.f}, false},
                {{4.f, 39.9f}, true},
                {{4.f, 40.f}, false},
                // Far outside never wraps onto a near cell.
                {{16.f * 65536.f + 8.f, 10.f}, false},
                {{std::numeric_limits<float>::quiet_NaN(), 10.f}, false},
            };

            for( const Case & item : cases )
            {
                // Streams the point so a failing case names itself.
                EXPECT_EQ( item.blocked, map.testMap( item.point ) ) << item.point.x << "," << item.point.y;
            }
        }

        TEST_F( PathFinderMapTest, BadSizesAreRefusedAndTheGridStays )
        {
            // 96 / 16 and 64 / 16 give the 6 by 4 grid that every refused call below must leave
            // untouched.
            map.setMap( 96.f, 64.f, 16.f, 0.f );

            // Each row is width, height, cell size: a zero, negative or NaN cell size, a width of
            // 65536 cells, a height of 70000 cells, a negative width and an infinite width.
            const float sizes[][3] = {
                {96.f, 64.f, 0.f},
                {96.f, 64.f, -16.f},
                {96.f, 64.f, std::numeric_limits<float>::quiet_NaN()},
                {16.f * 65536.f, 64.f, 16.f},
                {96.f, 16.f * 70000.f, 16.f},
                {-100.f, 64.f, 16.f},
                {std::numeric_limits<float>::infinity(), 64.f, 16.f},
            };

            // Each inner array decays to a pointer to its three floats.
            for( const float * size : sizes )
            {
                logger.clear();

                // A margin of 5 is passed so the margin check below shows a refused call takes
                // none of its arguments.
                map.setMap( size[0], size[1], size[2], 5.f );

                EXPECT_TRUE( logger.contains( LM_ERROR, "PathFinderMap::setMap invalid map" ) ) << size[0] << " " << size[1] << " " << size[2];
                EXPECT_EQ( 6, map.getGrid().columns() );
                EXPECT_EQ( 4, map.getGrid().rows() );
                EXPECT_EQ( 16.f, map.getCellSize() );
                EXPECT_EQ( 0.f, map.getMargin() );
            }

            // The largest grid that fits sixteen bits is made.
            map.setMap( 65535.f, 1.f, 1.f, 0.f );
            // With cell size 1, a width of 65535 gives 65535 columns, one fewer than the refused
            // 16 * 65536 / 16.
            EXPECT_EQ( 65535, map.getGrid().columns() );
        }

        TEST_F( PathFinderMapTest, RingGrowthMovesEachPointFromItsMovedPredecessor )
        {
            // The ring is closed by repeating its first point at the end.
            Polygon square = s_polygon( {{0.f, 0.f}, {0.f, 100.f}, {100.f, 100.f}, {100.f, 0.f}, {0.f, 0.f}} );

            PathFinderMap::growPolygon( square, 20.f );

            // Only the first point sits at the plain diagonal offset of 20 / sqrt 2 ≈ 14.142 on
            // each axis; the later values drift from a plain offset and are pinned as they come
            // out, and the closing point repeats the first.
            const mt::vec2f expected[] = {{-14.142f, -14.142f}, {-13.244f, 114.986f}, {115.041f, 113.182f}, {114.079f, -14.205f}, {-14.142f, -14.142f}};

            ASSERT_EQ( 5u, square.outer().size() );

            for( std::size_t index = 0; index != 5; ++index )
            {
                // A tolerance of 0.002 allows for float rounding at the third decimal.
                EXPECT_NEAR( expected[index].x, square.outer()[index].x, 0.002f ) << index;
                EXPECT_NEAR( expected[index].y, square.outer()[index].y, 0.002f ) << index;
            }

            // Repeated points and a ring that turns straight back divide by nothing.
            Polygon repeated = s_polygon( {{0.f, 0.f}, {0.f, 0.f}, {0.f, 10.f}, {10.f, 10.f}, {10.f, 10.f}, {0.f, 0.f}} );
            PathFinderMap::growPolygon( repeated, 2.f );

            Polygon spike = s_polygon( {{0.f, 0.f}, {10.f, 0.f}, {0.f, 0.f}} );
            PathFinderMap::growPolygon( spike, 2.f );

            // Only finiteness is checked: no NaN or infinity may come out of a zero-length or
            // reversed segment.
            for( const Polygon * polygon : {&repeated, &spike} )
            {
                for( const mt::vec2f & point : polygon->outer() )
                {
                    EXPECT_TRUE( std::isfinite( point.x ) && std::isfinite( point.y ) );
                }
            }

            // The closing point stays equal to the first after growth.
            EXPECT_EQ( repeated.outer().front().x, repeated.outer().back().x );
        }

        TEST_F( PathFinderMapTest, ObstacleIdsAndRefusals )
        {
            map.setMap( 96.f, 64.f, 16.f, 0.f );

            // An empty polygon spends no id.
            EXPECT_EQ( 0u, map.addObstacle( Polygon() ) );
            EXPECT_TRUE( logger.contains( LM_ERROR, "PathFinderMap::addObstacle polygon is empty!" ) );

            // Gets 1 because the refused empty polygon spent no id.
            EXPECT_EQ( 1u, map.addObstacle( s_box( 0.f, 0.f, 10.f, 10.f ) ) );

            // A polygon with points only in a hole has no outline to box: its id is spent.
            Polygon holeOnly = s_polygon( {}, {{{1.f, 1.f}, {1.f, 2.f}, {2.f, 2.f}, {1.f, 1.f}}} );
            // Returns 0 yet spends id 2, so the next add gets 3 while the count stays at two
            // obstacles.
            EXPECT_EQ( 0u, map.addObstacle( holeOnly ) );
            EXPECT_TRUE( logger.contains( LM_ERROR, "PathFinderMap::addObstacle invalid polygon to box!" ) );

            EXPECT_EQ( 3u, map.addObstacle( s_box( 20.f, 20.f, 30.f, 30.f ) ) );
            EXPECT_EQ( 2u, map.getObstacleCount() );

            // Removing an unknown id does nothing.
            map.removeObstacle( 2 );
            // Id 2 was spent by the hole-only polygon but never stored, so spending an id does not
            // make it removable.
            EXPECT_EQ( 2u, map.getObstacleCount() );
        }

        TEST_F( PathFinderMapTest, RemovingOneOfTwoOverlappingObstaclesKeepsTheOthersCells )
        {
            // The 6 by 4 cells of 16 have centres at 8, 24, 40, 56, 72 and 88; the left box (x
            // 0..50) covers columns 0 to 2 and the right box (x 30..96) columns 2 to 5, all rows.
            map.setMap( 96.f, 64.f, 16.f, 0.f );

            std::uint32_t left = map.addObstacle( s_box( 0.f, 0.f, 50.f, 64.f ) );
            std::uint32_t right = map.addObstacle( s_box( 30.f, 0.f, 96.f, 64.f ) );

            ASSERT_NE( 0u, left );
            ASSERT_NE( 0u, right );

            std::vector<std::vector<bool>> both = this->blocked();
            // Row 1, column 2, centre (40, 24), lies under both boxes.
            EXPECT_TRUE( both[1][2] );

            map.removeObstacle( left );

            // Column 2 (centre 40) lies in both: it stays blocked.
            std::vector<std::vector<bool>> rightOnly = this->blocked();

            for( std::uint32_t r = 0; r != 4; ++r )
            {
                // Columns 0 and 1 (centres 8 and 24) were covered only by the left box, so
                // removing it frees them.
                EXPECT_FALSE( rightOnly[r][0] );
                EXPECT_FALSE( rightOnly[r][1] );

                for( std::uint32_t c = 2; c != 6; ++c )
                {
                    EXPECT_TRUE( rightOnly[r][c] ) << c << "," << r;
                }
            }

            // testPoint answers from the polygons: x 40 lies inside the right box, x 20 only
            // inside the removed left one.
            EXPECT_TRUE( map.testPoint( mt::vec2f( 40.f, 10.f ) ) );
            EXPECT_FALSE( map.testPoint( mt::vec2f( 20.f, 10.f ) ) );

            map.removeObstacle( right );

            // With both removed, no cell stays blocked.
            for( const std::vector<bool> & row : this->blocked() )
            {
                for( bool cell : row )
                {
                    EXPECT_FALSE( cell );
                }
            }
        }

        TEST_F( PathFinderMapTest, ObstaclesOfAnEarlierGridStayOutOfTheNewOne )
        {
            map.setMap( 96.f, 64.f, 16.f, 0.f );
            // Covers the whole first grid.
            std::uint32_t old = map.addObstacle( s_box( 0.f, 0.f, 96.f, 64.f ) );

            // The same sizes still build a new grid.
            map.setMap( 96.f, 64.f, 16.f, 0.f );
            std::uint32_t fresh = map.addObstacle( s_box( 0.f, 0.f, 20.f, 20.f ) );

            // (60, 40) reads cell (4, 3), free because the old obstacle is not stamped on the new
            // grid; (4, 4) reads cell (0, 0), inside the new box 0..20.
            EXPECT_FALSE( map.testMap( mt::vec2f( 60.f, 40.f ) ) );
            EXPECT_TRUE( map.testMap( mt::vec2f( 4.f, 4.f ) ) );

            // The old one still answers the polygon tests, and its removal leaves the new grid.
            EXPECT_TRUE( map.testPoint( mt::vec2f( 60.f, 40.f ) ) );

            map.removeObstacle( old );
            // Removing the old obstacle does not clear cells that the fresh one blocked.
            EXPECT_TRUE( map.testMap( mt::vec2f( 4.f, 4.f ) ) );

            map.removeObstacle( fresh );
            EXPECT_FALSE( map.testMap( mt::vec2f( 4.f, 4.f ) ) );
        }

        TEST_F( PathFinderMapTest, PolygonTestsUseTheUngrownPolygonWithItsHoles )
        {
            // A 200 by 200 area with a margin of 2, used both for the grid and for testObstacle
            // below.
            map.setMap( 200.f, 200.f, 16.f, 2.f );

            Polygon ring = s_polygon( {{0.f, 0.f}, {0.f, 100.f}, {100.f, 100.f}, {100.f, 0.f}}, {{{40.f, 40.f}, {60.f, 40.f}, {60.f, 60.f}, {40.f, 60.f}}} );
            ASSERT_EQ( 1u, map.addObstacle( ring ) );

            struct Case
            {
                mt::vec2f point;
                bool covered;
            };

            // Points on the outer edge, at a corner and on the hole's edge count as covered; only
            // the hole's inside and points past the outline are free.
            const Case cases[] = {
                {{10.f, 10.f}, true},
                {{0.f, 50.f}, true},
                {{100.f, 100.f}, true},
                {{50.f, 50.f}, false},
                {{40.f, 50.f}, true},
                {{105.f, 50.f}, false},
            };

            for( const Case & item : cases )
            {
                EXPECT_EQ( item.covered, map.testPoint( item.point ) ) << item.point.x << "," << item.point.y;
            }

            // The query polygon is grown by the margin (2, so about 1.4 on each axis at a
            // corner): 101 reaches the obstacle's edge at 100, 104 does not.
            EXPECT_TRUE( map.testObstacle( s_box( 101.f, 40.f, 120.f, 60.f ) ) );
            EXPECT_FALSE( map.testObstacle( s_box( 104.f, 40.f, 130.f, 60.f ) ) );

            // The hole is free in the grid too: the margin shrinks it, its middle stays free
            // (the point reads cell (3, 3), centre (56, 56)).
            EXPECT_FALSE( map.testMap( mt::vec2f( 50.f, 50.f ) ) );
            // (10 + 8) / 16 = 1.125 reads cell (1, 1), centre (24, 24), inside the ring and away
            // from the hole.
            EXPECT_TRUE( map.testMap( mt::vec2f( 10.f, 10.f ) ) );
        }

        TEST_F( PathFinderMapTest, WeightsNeedABytePerCell )
        {
            // 48 / 16 by 32 / 16 gives 3 by 2 cells, so six weight bytes are needed.
            map.setMap( 48.f, 32.f, 16.f, 0.f );

            std::vector<std::uint8_t> shortWeights( 5, 9 );
            EXPECT_FALSE( map.setWeights( shortWeights.data(), shortWeights.size() ) );
            EXPECT_TRUE( logger.contains( LM_ERROR, "PathFinderMap::setWeights weights 5 bytes need 6 (3 x 2)" ) );
            // The refused call leaves the default weight of 1.
            EXPECT_EQ( 1, map.getGrid().at( 0, 0 ).weight );

            // The bytes are read row by row: the cell at column c, row r takes byte r * 3 + c, so
            // (1, 0) takes byte 1 = 2, (0, 1) byte 3 = 4 and (2, 1) byte 5 = 255.
            std::vector<std::uint8_t> weights = {0, 2, 3, 4, 5, 255};
            EXPECT_TRUE( map.setWeights( weights.data(), weights.size() ) );

            const tracelane::cell_grid & grid = map.getGrid();
            // The 0 given for cell (0, 0) reads back as 1.
            EXPECT_EQ( 1, grid.at( 0, 0 ).weight );
            EXPECT_EQ( 2, grid.at( 1, 0 ).weight );
            EXPECT_EQ( 4, grid.at( 0, 1 ).weight );
            EXPECT_EQ( 255, grid.at( 2, 1 ).weight );
        }

        TEST_F( PathFinderMapTest, DebugDrawingFollowsTheMaskAndTheCamera )
        {
            // The render service is shared through the environment, so the test resets it first
            // and again at the end.
            RecordingRenderService & render = ModulesEnvironment::get().renderService();
            render.reset( 8192 );

            map.setMap( 96.f, 64.f, 16.f, 5.f );
            map.addObstacle( s_box( 10.f, 10.f, 20.f, 20.f ) );

            // These camera pointers are only compared against what the recording service stored.
            const RenderCameraInterface * passed = reinterpret_cast<const RenderCameraInterface *>(0x10);
            const RenderCameraInterface * own = reinterpret_cast<const RenderCameraInterface *>(0x20);

            // Mask 0x2 draws nothing here; 0x1 draws the obstacles.
            map.render( nullptr, passed, 0x2 );
            EXPECT_TRUE( render.lines.empty() );

            map.render( nullptr, passed, 0x1 );

            // Each closed ring of five points makes five segments, the last of length zero;
            // the polygon in yellow first, then its grown outline in red.
            ASSERT_EQ( 10u, render.lines.size() );
            EXPECT_EQ( 0xFFFFFF00u, render.lines[0].a.color );
            EXPECT_EQ( 0xFFFF0000u, render.lines[5].a.color );
            EXPECT_EQ( passed, render.lines[0].camera );
            // The fifth segment of the first ring starts and ends on the same x, as the
            // zero-length closing segment.
            EXPECT_EQ( render.lines[4].a.position.x, render.lines[4].b.position.x );
            // The yellow ring starts at the box's first corner, x 10; the red one starts left of
            // it, grown outward by the margin of 5.
            EXPECT_EQ( 10.f, render.lines[0].a.position.x );
            EXPECT_LT( render.lines[5].a.position.x, 10.f );

            render.reset( 8192 );
            // A camera set on the map replaces the one passed to render.
            map.setCamera2D( own );
            map.render( nullptr, passed, 0x1 );
            ASSERT_FALSE( render.lines.empty() );
            EXPECT_EQ( own, render.lines[0].camera );

            // With no debug vertices left, a ring is skipped.
            render.reset( 12 );
            map.render( nullptr, passed, 0x1 );
            // The budget of 12 given to reset leaves room for one ring of five segments.
            EXPECT_EQ( 5u, render.lines.size() );

            // Restores the larger budget so later tests start from the usual state.
            render.reset( 8192 );
        }
    }
}
