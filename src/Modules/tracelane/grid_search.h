#pragma once

#include "Modules/tracelane/cell_grid.h"

#include <cstdint>
#include <vector>

namespace tracelane
{
    struct cell_point
    {
        std::uint16_t x;
        std::uint16_t y;
    };

    inline bool operator == ( const cell_point & _a, const cell_point & _b )
    {
        return _a.x == _b.x && _a.y == _b.y;
    }

    inline bool operator != ( const cell_point & _a, const cell_point & _b )
    {
        return !(_a == _b);
    }

    // One way across a cell grid, searched from the goal towards the start by a weighted
    // eight-neighbour wave, then walked down the cost field from the start to the goal.
    // prepare checks the request against the grid; search does all the work and reads nothing
    // but the grid and its own fields, so it may run on another thread while the grid stays
    // unchanged.
    class grid_search
    {
    public:
        enum search_state : std::int32_t
        {
            STATE_NONE = 0,
            STATE_SETUP = 1,
            STATE_PREPARED = 2,
            STATE_NO_WAY = 3,
            STATE_WAY = 4
        };

        static constexpr std::uint32_t no_cost = 0xFFFFFFFF;

    public:
        grid_search();

    public:
        // False (state none) for a start or goal outside the grid or on a blocked cell, and for
        // a start in the goal's cell: there is no way to search there.
        bool prepare( const cell_grid * _grid, cell_point _start, cell_point _goal );

        // True when a way was found and walked; the way then runs from the start cell to the
        // goal cell, two cells at least.
        bool search();

    public:
        search_state state() const
        {
            return m_state;
        }

        std::uint32_t best() const
        {
            return m_best;
        }

        const std::vector<cell_point> & way() const
        {
            return m_way;
        }

        // The cost of reaching the cell from the goal, no_cost when none was found.
        std::uint32_t cost( std::uint32_t _x, std::uint32_t _y ) const
        {
            return m_costs[static_cast<std::size_t>( _y ) * m_columns + _x];
        }

        // The cost of entering a cell of _weight in direction _direction (0 to 7).
        static std::uint32_t step_cost( std::uint32_t _direction, std::uint32_t _weight );

    protected:
        void lay_line_();
        void expand_();
        bool walk_();

        std::uint32_t & cost_( std::uint32_t _x, std::uint32_t _y )
        {
            return m_costs[static_cast<std::size_t>( _y ) * m_columns + _x];
        }

    protected:
        const cell_grid * m_grid;

        std::uint16_t m_columns;
        std::uint16_t m_rows;

        cell_point m_start;
        cell_point m_goal;

        std::uint32_t m_best;
        search_state m_state;

        std::vector<std::uint32_t> m_costs;

        std::vector<cell_point> m_current;
        std::vector<cell_point> m_next;

        std::vector<cell_point> m_way;
    };
}
