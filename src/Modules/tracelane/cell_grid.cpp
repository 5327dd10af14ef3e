/*
 * Holds a dense grid of cells, row after row, with two static helpers that map a world coordinate
 * to a cell index. index_of rejects a coordinate outside the grid, while index_clamped holds it at
 * either end.
 */
#include "Modules/tracelane/cell_grid.h"

#include <cmath>

namespace tracelane
{
    cell_grid::cell_grid()
        : m_columns( 0 )
        , m_rows( 0 )
    {
    }

    void cell_grid::resize( std::uint16_t _columns, std::uint16_t _rows )
    {
        // The new cells are made before the old ones go: a failed allocation leaves the grid.
        std::vector<cell> cells( static_cast<std::size_t>( _columns ) * _rows, cell{0, 1} );

        // The swap frees the old cells when the local vector goes out of scope.
        m_cells.swap( cells );
        m_columns = _columns;
        m_rows = _rows;
    }

    bool cell_grid::index_of( float _value, float _cellSize, std::uint32_t _count, std::uint32_t & _index )
    {
        // The value is centred on cells of size _cellSize: a value of 3.2 with size 2 gives 2.1,
        // which is index 2. The division is done in double precision.
        double position = static_cast<double>( _value ) / static_cast<double>( _cellSize ) + 0.5;

        // (-1, 0) truncates to 0; NaN fails both tests.
        if( !(position > -1.0) || !(position < static_cast<double>( _count )) )
        {
            return false;
        }

        // A value of -0.8 with size 2 gives 0.1, which is cell 0. A value of -1.2 gives -0.1,
        // which is clamped to cell 0. A value of -3 gives -1.0, which was already rejected.
        _index = static_cast<std::uint32_t>( std::trunc( position < 0.0 ? 0.0 : position ) );

        return true;
    }

    std::uint32_t cell_grid::index_clamped( float _value, float _cellSize, std::uint32_t _count )
    {
        double position = static_cast<double>( _value ) / static_cast<double>( _cellSize ) + 0.5;

        // A NaN also fails this test and gives 0.
        if( !(position > 0.0) )
        {
            return 0;
        }

        if( position >= static_cast<double>( _count ) )
        {
            // _count is one past the last cell, so it works as an exclusive end: with 10 cells,
            // 12.3 gives 10.
            return _count;
        }

        return static_cast<std::uint32_t>( position );
    }
}
