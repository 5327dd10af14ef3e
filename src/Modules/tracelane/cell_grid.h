#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tracelane
{
    // One square of the grid: blocked is 0 for a free cell, any other value blocks it; weight
    // (1 to 255) multiplies the cost of entering the cell.
    struct cell
    {
        std::uint8_t blocked;
        std::uint8_t weight;
    };

    static_assert( sizeof( cell ) == 2, "a cell is two bytes" );

    // Columns × rows cells, row after row. A grid is a plain value: copying it copies the cells.
    class cell_grid
    {
    public:
        cell_grid();

    public:
        // Every cell free and of weight 1.
        void resize( std::uint16_t _columns, std::uint16_t _rows );

        std::uint16_t columns() const
        {
            return m_columns;
        }

        std::uint16_t rows() const
        {
            return m_rows;
        }

        cell & at( std::uint32_t _column, std::uint32_t _row )
        {
            return m_cells[static_cast<std::size_t>( _row ) * m_columns + _column];
        }

        const cell & at( std::uint32_t _column, std::uint32_t _row ) const
        {
            return m_cells[static_cast<std::size_t>( _row ) * m_columns + _column];
        }

        bool inside( std::uint32_t _column, std::uint32_t _row ) const
        {
            return _column < m_columns && _row < m_rows;
        }

        bool is_blocked( std::uint32_t _column, std::uint32_t _row ) const
        {
            return this->at( _column, _row ).blocked != 0;
        }

    public:
        // The cell index of the world coordinate _value: _value / _cellSize + 1/2, truncated
        // toward zero. False when it falls outside [0, _count), also for a NaN; the index is
        // never taken modulo anything, so a far coordinate never lands on a near cell.
        static bool index_of( float _value, float _cellSize, std::uint32_t _count, std::uint32_t & _index );

        // The same index held into [0, _count]: below the grid gives 0, beyond it _count.
        static std::uint32_t index_clamped( float _value, float _cellSize, std::uint32_t _count );

    private:
        std::uint16_t m_columns;
        std::uint16_t m_rows;

        std::vector<cell> m_cells;
    };
}
