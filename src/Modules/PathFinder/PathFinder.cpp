/*
 * Runs one grid search as a thread task. setup checks the two points and prepares the search on
 * the main thread, _onMain searches on the worker, and _onComplete turns the cells found into a
 * script list of points back on the main thread. From setup until completion the task holds a
 * reference to the map's grid, and that reference makes the map copy before writing. m_wayList
 * keeps the finished list, and getWayList hands out new references to it.
 */
#include "Modules/PathFinder/PathFinder.h"

#include "Kernel/Log/Logger.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

namespace Tavik
{
    namespace
    {
        // A point maps to a cell one axis at a time, and the conversion fails when either
        // coordinate falls outside the grid.
        bool s_cellOf( const mt::vec2f & _point, float _cellSize, const tracelane::cell_grid & _grid, tracelane::cell_point & _cell )
        {
            std::uint32_t x;
            std::uint32_t y;

            if( tracelane::cell_grid::index_of( _point.x, _cellSize, _grid.columns(), x ) == false
                || tracelane::cell_grid::index_of( _point.y, _cellSize, _grid.rows(), y ) == false )
            {
                return false;
            }

            // The narrowing is exact: index_of succeeds only below the column or row count, and
            // setMap keeps both at most 65535.
            _cell = tracelane::cell_point{static_cast<std::uint16_t>( x ), static_cast<std::uint16_t>( y )};

            return true;
        }
    }

    PathFinder::PathFinder()
        : m_serviceProvider( nullptr )
        , m_from( 0.f, 0.f )
        , m_to( 0.f, 0.f )
        , m_cellSize( 0.f )
    {
    }

    PathFinder::~PathFinder()
    {
    }

    bool PathFinder::setup( ServiceProviderInterface * _serviceProvider, const PathFinderGridPtr & _grid, const mt::vec2f & _from, const mt::vec2f & _to, float _cellSize )
    {
        m_serviceProvider = _serviceProvider;

        // The tests are written as !(>= 0) so that NaN coordinates fail as well as negative ones.
        if( !(_from.x >= 0.f) || !(_from.y >= 0.f) || !(_to.x >= 0.f) || !(_to.y >= 0.f) )
        {
            return false;
        }

        m_from = _from;
        m_to = _to;
        m_cellSize = _cellSize;

        const tracelane::cell_grid & cells = _grid->cells;

        tracelane::cell_point start;
        tracelane::cell_point goal;

        // A start or goal that lies outside the grid refuses the request before any search is
        // prepared.
        if( s_cellOf( _from, _cellSize, cells, start ) == false || s_cellOf( _to, _cellSize, cells, goal ) == false )
        {
            return false;
        }

        // prepare gets the grid's address, so the grid has to stay alive and unchanged until the
        // search ends, which m_grid guarantees.
        if( m_search.prepare( &cells, start, goal ) == false )
        {
            return false;
        }

        // The reference is taken only after every check passed, so a failed setup never makes the
        // map copy its grid.
        m_grid = _grid;

        return true;
    }

    bool PathFinder::_onRun()
    {
        // There is no work before the worker runs.
        return true;
    }

    bool PathFinder::_onMain()
    {
        // This runs on the worker thread and reads only the shared grid and the search state.
        return m_search.search();
    }

    void PathFinder::_onComplete( bool _successful )
    {
        // The grid goes back to the map here, on the main thread, so the map may write into it
        // again without a copy.
        m_grid = nullptr;

        if( _successful == false )
        {
            return;
        }

        // The new list reference is handed over to m_wayList.
        m_wayList.adopt( this->makeWayList_() );
    }

    // The first and last points are the exact requested positions, and the points between are cell
    // centres. For example, cell (2,3) with cell size 16 becomes (40,56). A way of one cell yields
    // only m_from, and an empty way yields an empty list.
    PyObject * PathFinder::makeWayList_() const
    {
        const std::vector<tracelane::cell_point> & cells = m_search.way();

        std::size_t count = cells.size();

        PyObject * list = quillet::list_new( count );

        if( list == nullptr )
        {
            // This handles the pending script error and reports no list.
            quillet::check_error();

            return nullptr;
        }

        try
        {
            for( std::size_t index = 0; index != count; ++index )
            {
                mt::vec2f point;

                if( index == 0 )
                {
                    point = m_from;
                }
                else if( index == count - 1 )
                {
                    point = m_to;
                }
                else
                {
                    const tracelane::cell_point & cell = cells[index];

                    // The centre sits half a cell in from the cell's corner on both axes.
                    point = mt::vec2f( (cell.x + 0.5f) * m_cellSize, (cell.y + 0.5f) * m_cellSize );
                }

                // The list takes over the item's reference.
                quillet::list_setitem( list, index, quillet::ptr_throw( point ) );
            }
        }
        catch( const quillet::quillet_exception & _ex )
        {
            // This handles the pending script error and logs the reason.
            quillet::check_error();

            LOGGER_ERROR( m_serviceProvider )("PathFinder::_onComplete invalid make way list: %s"
                , _ex.what()
                );

            // Dropping the list also drops the items already placed in it.
            quillet::decref( list );

            return nullptr;
        }

        return list;
    }

    PyObject * PathFinder::getWayList() const
    {
        // There is no list before completion, after a failed search, or when the list could not be
        // built.
        if( m_wayList.empty() == true )
        {
            return nullptr;
        }

        return m_wayList.newReference();
    }
}
