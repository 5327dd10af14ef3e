/*
 * Checks grid_search on small cell_grids. prepare takes the grid, a start cell and a goal cell.
 * search spreads costs out from the goal, then walks from the start to the cheapest neighbour at
 * each step, and way lists the cells from start to goal. A straight step costs 99 and a diagonal
 * one 140, each multiplied by the weight of the cell reached, as the traced sums below show. state
 * reports how far a search got.
 */
#include "Modules/tracelane/grid_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using tracelane::cell_grid;
    using tracelane::cell_point;
    using tracelane::grid_search;

    // Copies way into (x, y) pairs for comparison.
    std::vector<std::pair<int, int>> s_way( const grid_search & _search )
    {
        std::vector<std::pair<int, int>> way;

        for( const cell_point & point : _search.way() )
        {
            way.emplace_back( point.x, point.y );
        }

        return way;
    }

    // Builds a grid of free cells of weight one, with the listed (x, y) cells blocked.
    cell_grid s_grid( std::uint16_t _columns, std::uint16_t _rows, const std::vector<std::pair<int, int>> & _blocked )
    {
        cell_grid grid;
        grid.resize( _columns, _rows );

        for( const std::pair<int, int> & cell : _blocked )
        {
            grid.at( cell.first, cell.second ).blocked = 1;
        }

        return grid;
    }

    TEST( GridSearchTest, OpenGridTakesTheCheaperCellOffTheLine )
    {
        cell_grid grid = s_grid( 6, 4, {} );

        grid_search search;
        ASSERT_TRUE( search.prepare( &grid, cell_point{3, 1}, cell_point{0, 0} ) );
        ASSERT_TRUE( search.search() );

        // The line from the goal reaches (3, 1) at 338; the wave finds (2, 0) at 198 and (3, 0)
        // at 297, so the walk leaves the line.
        EXPECT_EQ( 338u, search.best() );
        EXPECT_EQ( 99u, search.cost( 1, 0 ) );
        EXPECT_EQ( 198u, search.cost( 2, 0 ) );
        // 239 = 99 + 140, a diagonal step from (1, 0). (3, 1) is reached as 198 + 140 = 338 from
        // (2, 0).
        EXPECT_EQ( 239u, search.cost( 2, 1 ) );
        EXPECT_EQ( 297u, search.cost( 3, 0 ) );
        EXPECT_EQ( (std::vector<std::pair<int, int>>{{3, 1}, {2, 0}, {1, 0}, {0, 0}}), s_way( search ) );
        EXPECT_EQ( grid_search::STATE_WAY, search.state() );
    }

    TEST( GridSearchTest, WallGoesRoundBelow )
    {
        cell_grid grid = s_grid( 6, 4, {{2, 0}, {2, 1}, {2, 2}} );

        grid_search search;
        ASSERT_TRUE( search.prepare( &grid, cell_point{4, 0}, cell_point{0, 0} ) );
        ASSERT_TRUE( search.search() );

        // Costs from the goal: (0, 1) 99, (1, 2) 239, (2, 3) 379, (3, 2) 519, (3, 1) 618, and (4,
        // 0) 618 + 140 = 758, passing under the wall.
        EXPECT_EQ( 758u, search.best() );
        EXPECT_EQ( (std::vector<std::pair<int, int>>{{4, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 2}, {0, 1}, {0, 0}}), s_way( search ) );
    }

    TEST( GridSearchTest, EqualNeighboursTakeTheLowerDirection )
    {
        // Round a blocked centre both ways cost the same: the walk's tie goes to the first
        // direction of the table, +x before -y.
        cell_grid grid = s_grid( 3, 3, {{1, 1}} );

        grid_search search;
        ASSERT_TRUE( search.prepare( &grid, cell_point{0, 2}, cell_point{2, 0} ) );
        ASSERT_TRUE( search.search() );

        EXPECT_EQ( search.cost( 1, 2 ), search.cost( 0, 1 ) );
        EXPECT_EQ( (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 1}, {2, 0}}), s_way( search ) );
    }

    TEST( GridSearchTest, WeightsMultiplyTheStepCost )
    {
        // Direction 0 gives 99 × 5 and direction 7 gives 140 × 5.
        EXPECT_EQ( 495u, grid_search::step_cost( 0, 5 ) );
        EXPECT_EQ( 700u, grid_search::step_cost( 7, 5 ) );

        cell_grid row = s_grid( 3, 1, {} );
        row.at( 1, 0 ).weight = 5;

        grid_search straight;
        ASSERT_TRUE( straight.prepare( &row, cell_point{2, 0}, cell_point{0, 0} ) );
        ASSERT_TRUE( straight.search() );
        EXPECT_EQ( 495u, straight.cost( 1, 0 ) );
        // Entering the weight-5 cell costs 99 × 5 = 495, and the free start cell adds 99 more.
        EXPECT_EQ( 594u, straight.best() );

        // A heavy wall in the middle is walked round when that is cheaper.
        cell_grid grid = s_grid( 3, 3, {} );
        grid.at( 1, 0 ).weight = 5;
        grid.at( 1, 1 ).weight = 5;

        grid_search search;
        ASSERT_TRUE( search.prepare( &grid, cell_point{2, 0}, cell_point{0, 0} ) );
        ASSERT_TRUE( search.search() );

        // Going round the heavy cells costs 99 + 140 + 140 + 99 = 478, against 495 + 99 = 594
        // straight through (1, 0).
        EXPECT_EQ( 478u, search.best() );
        EXPECT_EQ( (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {1, 2}, {0, 1}, {0, 0}}), s_way( search ) );
    }

    TEST( GridSearchTest, RefusalsOutsideOnBlockedCellsAndInOneCell )
    {
        cell_grid grid = s_grid( 4, 4, {{3, 3}} );

        struct Case
        {
            cell_point start;
            cell_point goal;
            bool prepared;
        };

        // The grid is 4 by 4, so coordinates 4 and 65535 lie outside it, and (3, 3) is blocked.
        const Case cases[] = {
            {{4, 0}, {0, 0}, false},
            {{0, 4}, {0, 0}, false},
            {{0, 0}, {4, 0}, false},
            {{0, 0}, {0, 4}, false},
            {{3, 3}, {0, 0}, false},
            {{0, 0}, {3, 3}, false},
            {{65535, 0}, {0, 0}, false},
            // A start in the goal's cell has no way to search, free or blocked.
            {{1, 1}, {1, 1}, false},
            {{3, 3}, {3, 3}, false},
            {{1, 1}, {1, 2}, true},
        };

        for( const Case & item : cases )
        {
            grid_search search;
            EXPECT_EQ( item.prepared, search.prepare( &grid, item.start, item.goal ) ) << item.start.x << "," << item.start.y;
            // Only an accepted prepare leaves STATE_PREPARED; a refusal leaves STATE_NONE.
            EXPECT_EQ( item.prepared ? grid_search::STATE_PREPARED : grid_search::STATE_NONE, search.state() );

            // A refused search is never run.
            if( item.prepared == false )
            {
                EXPECT_FALSE( search.search() );
                EXPECT_TRUE( search.way().empty() );
            }
        }
    }

    TEST( GridSearchTest, EnclosedGoalHasNoWay )
    {
        // The eight blocked cells form a ring round the goal (2, 2).
        cell_grid grid = s_grid( 5, 5, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}} );

        grid_search search;
        ASSERT_TRUE( search.prepare( &grid, cell_point{0, 0}, cell_point{2, 2} ) );
        EXPECT_FALSE( search.search() );
        EXPECT_EQ( grid_search::STATE_NO_WAY, search.state() );
        EXPECT_TRUE( search.way().empty() );

        // A search that is not prepared does nothing.
        grid_search unprepared;
        EXPECT_FALSE( unprepared.search() );
    }

    TEST( GridSearchTest, LongWindingCorridor )
    {
        // A serpentine of walls with one gap at alternate ends: the way visits every row.
        const std::uint16_t size = 64;
        cell_grid grid;
        grid.resize( size, size );

        // Odd rows are walls. Row 1 opens at column 63, row 3 at column 0, and so on. Row 63 has
        // 63 / 2 = 31, which is odd, so its gap is column 0, the goal's cell.
        for( std::uint16_t row = 1; row < size; row += 2 )
        {
            for( std::uint16_t column = 0; column != size; ++column )
            {
                grid.at( column, row ).blocked = 1;
            }

            std::uint16_t gap = (row / 2) % 2 == 0 ? size - 1 : 0;
            grid.at( gap, row ).blocked = 0;
        }

        grid_search search;
        ASSERT_TRUE( search.prepare( &grid, cell_point{0, 0}, cell_point{0, size - 1} ) );
        ASSERT_TRUE( search.search() );

        // The bound is 32 × 62 = 1984 cells.
        const std::vector<cell_point> & way = search.way();
        // Every free row is crossed end to end.
        ASSERT_GT( way.size(), static_cast<std::size_t>( size / 2 ) * (size - 2) );

        for( std::size_t index = 1; index != way.size(); ++index )
        {
            // Each step moves to one of the eight neighbours and never onto a blocked cell.
            int dx = std::abs( way[index].x - way[index - 1].x );
            int dy = std::abs( way[index].y - way[index - 1].y );

            EXPECT_TRUE( dx <= 1 && dy <= 1 && dx + dy != 0 );
            EXPECT_FALSE( grid.is_blocked( way[index].x, way[index].y ) );
        }

        EXPECT_EQ( (cell_point{0, size - 1}), way.back() );
    }
}
