/*
 * Finds a way between two cells of a cell_grid, moving in eight directions at weighted costs.
 * prepare checks the ends and puts the search in STATE_PREPARED, which search requires. search
 * builds a cost wave from the goal: lay_line_ seeds a straight line towards the start, and expand_
 * grows the wave generation by generation, bounded by the best cost so far and a distance
 * estimate. walk_ then descends the costs from the start to the goal to fill m_way.
 */
#include "Modules/tracelane/grid_search.h"

#include <algorithm>
#include <cstdlib>

namespace tracelane
{
    namespace
    {
        // Eight neighbour offsets: even directions are straight, odd ones diagonal.
        const std::int32_t s_dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        const std::int32_t s_dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
        // Base costs per direction: 99 straight, 140 diagonal, each multiplied by the weight of
        // the cell entered.
        const std::uint32_t s_cost[8] = {99, 140, 99, 140, 99, 140, 99, 140};

        std::uint32_t s_distance( std::uint16_t _a, std::uint16_t _b )
        {
            // The unsigned difference of two coordinates, computed without going negative.
            return _a < _b ? static_cast<std::uint32_t>( _b - _a ) : static_cast<std::uint32_t>( _a - _b );
        }
    }

    grid_search::grid_search()
        : m_grid( nullptr )
        , m_columns( 0 )
        , m_rows( 0 )
        , m_start{0, 0}
        , m_goal{0, 0}
        , m_best( no_cost )
        , m_state( STATE_NONE )
    {
    }

    std::uint32_t grid_search::step_cost( std::uint32_t _direction, std::uint32_t _weight )
    {
        // For example, diagonal direction 1 into a cell of weight 3 costs 140 × 3 = 420.
        return s_cost[_direction] * _weight;
    }

    bool grid_search::prepare( const cell_grid * _grid, cell_point _start, cell_point _goal )
    {
        m_grid = _grid;
        m_columns = _grid->columns();
        m_rows = _grid->rows();
        // The state stays STATE_SETUP only while the ends are checked.
        m_state = STATE_SETUP;
        m_start = _start;
        m_goal = _goal;
        m_best = no_cost;

        // A search is rejected if an end lies outside the grid, the ends are equal, or either end
        // is blocked.
        if( _start.x >= m_columns || _start.y >= m_rows || _goal.x >= m_columns || _goal.y >= m_rows || _start == _goal
            || _grid->is_blocked( _start.x, _start.y ) == true || _grid->is_blocked( _goal.x, _goal.y ) == true )
        {
            m_state = STATE_NONE;

            return false;
        }

        m_state = STATE_PREPARED;

        return true;
    }

    bool grid_search::search()
    {
        if( m_state != STATE_PREPARED )
        {
            return false;
        }

        m_way.clear();

        // Every cell starts unknown, and the goal costs 0.
        m_costs.assign( static_cast<std::size_t>( m_columns ) * m_rows, no_cost );
        this->cost_( m_goal.x, m_goal.y ) = 0;

        m_best = no_cost;
        m_current.clear();
        m_next.clear();
        // The goal alone seeds the first generation; lay_line_ may add to it.
        m_current.push_back( m_goal );

        this->lay_line_();
        this->expand_();

        // no_cost here means no step ever reached the start.
        if( m_best == no_cost )
        {
            m_state = STATE_NO_WAY;

            return false;
        }

        m_state = STATE_WAY;

        // walk_ may still fail; it then sets STATE_NONE.
        return this->walk_();
    }

    void grid_search::lay_line_()
    {
        // A straight run from the goal towards the start: a free line gives a way at once and
        // bounds the wave; a blocked one leaves a partial ray in the first generation.
        std::int32_t dx = static_cast<std::int32_t>( s_distance( m_start.x, m_goal.x ) );
        std::int32_t dy = static_cast<std::int32_t>( s_distance( m_start.y, m_goal.y ) );
        std::int32_t sx = m_goal.x < m_start.x ? 1 : -1;
        std::int32_t sy = m_goal.y < m_start.y ? 1 : -1;
        // Bresenham's line stepping; each loop advances one cell, straight or diagonal.
        std::int32_t error = dx - dy;

        std::int32_t x = m_goal.x;
        std::int32_t y = m_goal.y;

        for( ;; )
        {
            std::int32_t e2 = 2 * error;
            std::int32_t mx = 0;
            std::int32_t my = 0;

            if( e2 > -dy )
            {
                error -= dy;
                mx = sx;
            }

            // When both tests hold, the step is diagonal.
            if( e2 < dx )
            {
                error += dx;
                my = sy;
            }

            std::uint32_t direction = 0;

            // The move is matched to its direction index so that step_cost charges the right base
            // cost.
            for( ; direction != 8; ++direction )
            {
                if( s_dx[direction] == mx && s_dy[direction] == my )
                {
                    break;
                }
            }

            std::int32_t nx = x + mx;
            std::int32_t ny = y + my;

            // A negative coordinate converts to a large unsigned value and fails inside. The line
            // stops at the first blocked or outside cell.
            if( m_grid->inside( nx, ny ) == false || m_grid->is_blocked( nx, ny ) == true )
            {
                return;
            }

            // Costs add up along the line from the goal's cost of 0.
            std::uint32_t cost = this->cost_( x, y ) + step_cost( direction, m_grid->at( nx, ny ).weight );

            x = nx;
            y = ny;

            this->cost_( x, y ) = cost;

            cell_point point{static_cast<std::uint16_t>( x ), static_cast<std::uint16_t>( y )};
            m_current.push_back( point );

            // Reaching the start sets m_best, which bounds every later expansion.
            if( point == m_start )
            {
                m_best = cost;

                return;
            }
        }
    }

    void grid_search::expand_()
    {
        const std::uint32_t columns = m_columns;
        const std::uint32_t rows = m_rows;
        const cell_point start = m_start;

        while( m_current.empty() == false )
        {
            for( std::size_t index = 0; index != m_current.size(); ++index )
            {
                const cell_point point = m_current[index];
                const std::uint32_t c = this->cost_( point.x, point.y );

                for( std::uint32_t direction = 0; direction != 8; ++direction )
                {
                    // Moving left or up from 0 wraps to 65535, which never lies below a 16-bit
                    // column or row count, so the test below skips it.
                    std::uint16_t nx = static_cast<std::uint16_t>( point.x + s_dx[direction] );
                    std::uint16_t ny = static_cast<std::uint16_t>( point.y + s_dy[direction] );

                    if( nx >= columns || ny >= rows )
                    {
                        continue;
                    }

                    const cell & neighbour = m_grid->at( nx, ny );

                    if( neighbour.blocked != 0 )
                    {
                        continue;
                    }

                    std::uint32_t d = c + s_cost[direction] * neighbour.weight;
                    std::uint32_t & nc = this->cost_( nx, ny );

                    // A neighbour is skipped unless it improves on its own cost and stays under
                    // the best cost found.
                    if( d >= nc || d >= m_best )
                    {
                        continue;
                    }

                    std::uint32_t ax = s_distance( nx, start.x );
                    std::uint32_t ay = s_distance( ny, start.y );
                    // For example, 3 columns and 1 row from the start give (961 × 3 + 398 × 1) /
                    // 1000 = 3.
                    std::uint32_t h = static_cast<std::uint16_t>( (961 * std::max( ax, ay ) + 398 * std::min( ax, ay )) / 1000 );

                    // The estimate goes on the cost of the cell being expanded, not on d.
                    if( c + 99 * h >= m_best )
                    {
                        continue;
                    }

                    nc = d;

                    cell_point next{nx, ny};

                    // The start is never expanded; its cost becomes the new bound.
                    if( next == start )
                    {
                        m_best = d;

                        continue;
                    }

                    // A cell improved twice within one generation is queued twice.
                    m_next.push_back( next );
                }
            }

            // The next generation becomes current; expansion ends when a generation adds nothing.
            m_current.swap( m_next );
            m_next.clear();
        }
    }

    bool grid_search::walk_()
    {
        // Every step strictly lowers the cost, which is 0 at the goal: the walk ends there.
        cell_point point = m_start;

        m_way.push_back( point );

        while( point != m_goal )
        {
            // Starting at the cell's own cost means only strictly lower neighbours count. Blocked
            // cells keep no_cost and are never taken.
            std::uint32_t lowest = this->cost_( point.x, point.y );
            std::uint32_t taken = 8;

            for( std::uint32_t direction = 0; direction != 8; ++direction )
            {
                std::uint16_t nx = static_cast<std::uint16_t>( point.x + s_dx[direction] );
                std::uint16_t ny = static_cast<std::uint16_t>( point.y + s_dy[direction] );

                if( nx >= m_columns || ny >= m_rows )
                {
                    continue;
                }

                std::uint32_t cost = this->cost_( nx, ny );

                if( cost < lowest )
                {
                    lowest = cost;
                    taken = direction;
                }
            }

            // No lower neighbour means the costs lead nowhere, and the walk fails.
            if( taken == 8 )
            {
                m_state = STATE_NONE;

                return false;
            }

            // On equal costs, the first direction in table order wins.
            point = cell_point{static_cast<std::uint16_t>( point.x + s_dx[taken] ), static_cast<std::uint16_t>( point.y + s_dy[taken] )};

            m_way.push_back( point );
        }

        return true;
    }
}
