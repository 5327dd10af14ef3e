/*
 * Checks the cell_grid helpers with a cell size of 16 and 6 cells. index_of and index_clamped map
 * a coordinate to a cell index. resize and copying build the grid's cells.
 */
#include "Modules/tracelane/cell_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    using tracelane::cell_grid;

    TEST( CellGridTest, IndexOfAddsOneHalfAndTruncatesTowardZero )
    {
        struct Case
        {
            float value;
            bool inside;
            std::uint32_t index;
        };

        // Cell size 16, 6 cells.
        const Case cases[] = {
            {0.f, true, 0},
            {7.9f, true, 0},
            {8.f, true, 1},
            {87.9f, true, 5},
            {88.f, false, 0},
            {-20.f, true, 0},
            {-23.9f, true, 0},
            {-24.f, false, 0},
            {-1000.f, false, 0},
            // Far beyond the grid: never wraps onto a near cell.
            {16.f * 65536.f + 8.f, false, 0},
            {1e30f, false, 0},
            {std::numeric_limits<float>::quiet_NaN(), false, 0},
            {std::numeric_limits<float>::infinity(), false, 0},
        };

        // index_of divides by the cell size, adds one half and truncates. So 8 / 16 + 0.5 = 1
        // gives cell 1, and -20 / 16 + 0.5 = -0.75 truncates to 0. By contrast, -24 gives -1 and
        // 88 gives 6, both off the grid.
        for( const Case & item : cases )
        {
            // index starts at a value no case expects, so any write is noticed; it is checked only
            // when index_of reports the value inside.
            std::uint32_t index = 12345;
            EXPECT_EQ( item.inside, cell_grid::index_of( item.value, 16.f, 6, index ) ) << item.value;

            if( item.inside == true )
            {
                EXPECT_EQ( item.index, index ) << item.value;
            }
        }
    }

    TEST( CellGridTest, IndexClampedHoldsToTheGrid )
    {
        EXPECT_EQ( 0u, cell_grid::index_clamped( -100.f, 16.f, 6 ) );
        EXPECT_EQ( 0u, cell_grid::index_clamped( std::numeric_limits<float>::quiet_NaN(), 16.f, 6 ) );
        // 50 / 16 + 0.5 = 3.625 truncates to 3. Values past the end clamp to 6, the cell count
        // itself, not 5.
        EXPECT_EQ( 3u, cell_grid::index_clamped( 50.f, 16.f, 6 ) );
        EXPECT_EQ( 6u, cell_grid::index_clamped( 1e9f, 16.f, 6 ) );
        EXPECT_EQ( 6u, cell_grid::index_clamped( 16.f * 65536.f * 2.f, 16.f, 6 ) );
    }

    TEST( CellGridTest, ResizeMakesFreeCellsOfWeightOneAndACopyIsItsOwn )
    {
        cell_grid grid;
        // A default grid has no cells, so no position is inside it.
        EXPECT_EQ( 0, grid.columns() );
        EXPECT_FALSE( grid.inside( 0, 0 ) );

        grid.resize( 3, 2 );
        EXPECT_EQ( 3, grid.columns() );
        EXPECT_EQ( 2, grid.rows() );

        for( std::uint32_t r = 0; r != 2; ++r )
        {
            for( std::uint32_t c = 0; c != 3; ++c )
            {
                EXPECT_EQ( 0, grid.at( c, r ).blocked );
                EXPECT_EQ( 1, grid.at( c, r ).weight );
            }
        }

        // The copy's change does not reach grid, so the two hold separate cells.
        cell_grid copy = grid;
        copy.at( 2, 1 ).blocked = 1;

        EXPECT_TRUE( copy.is_blocked( 2, 1 ) );
        EXPECT_FALSE( grid.is_blocked( 2, 1 ) );
        EXPECT_FALSE( grid.inside( 3, 0 ) );
        EXPECT_FALSE( grid.inside( 0, 2 ) );
    }
}
