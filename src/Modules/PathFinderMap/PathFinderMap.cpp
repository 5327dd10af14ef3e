/*
 * Keeps a cell grid for one map, blocks the cells under polygon obstacles grown by a margin, and
 * runs path searches on a shared worker thread. Each request's script callable is called once its
 * search completes. Writes go through writableGrid_, which copies the grid while a search still
 * holds it, so every running search reads the grid as it was when it started. Each obstacle
 * records the grid generation it was drawn into. setMap makes a fresh, empty grid and advances the
 * generation, so older obstacles stay listed for tests and drawing but are never drawn into or
 * cleared from the new grid. update delivers results from the main thread, and render draws
 * obstacle outlines when debug bit 1 is set.
 */
#include "Modules/PathFinderMap/PathFinderMap.h"

#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderVertex2D.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/Math/PolygonHelper.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "quillet/pyapi.h"

#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/covered_by.hpp>
#include <boost/geometry/algorithms/disjoint.hpp>

#include <cmath>

namespace Tavik
{
    namespace
    {
        typedef Polygon::ring_type Ring;

        // Rings of fewer than four points enclose nothing; tests and drawing leave them out.
        const std::size_t s_ringMinimum = 4;

        // This counts points in the outer ring and every inner ring. Zero means the polygon has no
        // points at all.
        std::size_t s_pointCount( const Polygon & _polygon )
        {
            std::size_t count = _polygon.outer().size();

            for( const Ring & inner : _polygon.inners() )
            {
                count += inner.size();
            }

            return count;
        }

        // The loop walks backwards so an erase never shifts a ring that has not been checked yet.
        void s_dropEmptyInners( Polygon & _polygon )
        {
            Polygon::inner_container_type & inners = _polygon.inners();

            for( std::size_t index = inners.size(); index != 0; --index )
            {
                if( inners[index - 1].size() < s_ringMinimum )
                {
                    inners.erase( inners.begin() + (index - 1) );
                }
            }
        }

        // A zero vector has no direction, so it is returned as is with _valid false.
        mt::vec2f s_unit( const mt::vec2f & _v, bool & _valid )
        {
            float length = mt::length_v2( _v );

            _valid = length != 0.f;

            return _valid == true ? _v / length : _v;
        }

        // Each ring is closed, with its last point repeating the first. The loop moves the last
        // distinct points, and indices taken modulo last wrap around past the closing copy. Each
        // point moves by _margin along the normal of its two edges' combined direction. For the
        // square (0,0),(0,10),(10,10),(10,0),(0,0) with margin 20: at (0,0), e1=(-1,0) and
        // e2=(0,1), so d=(-1,-1), and the corner moves to about (-14.1,-14.1).
        void s_growRing( Ring & _ring, float _margin )
        {
            std::size_t n = _ring.size();

            if( n == 0 )
            {
                return;
            }

            std::size_t last = n - 1;

            // A ring of one point has no edges to grow along.
            if( last == 0 )
            {
                return;
            }

            for( std::size_t k = 0; k != last; ++k )
            {
                // The previous point wraps back past the closing copy, so for k=0 it reads
                // _ring[last-1].
                const mt::vec2f prev = _ring[(k + last - 1) % last];
                const mt::vec2f cur = _ring[k];
                const mt::vec2f next = _ring[(k + 1) % last];

                bool valid1;
                bool valid2;
                mt::vec2f e1 = s_unit( cur - prev, valid1 );
                mt::vec2f e2 = s_unit( next - cur, valid2 );

                // A repeated point has no edge of its own: it takes its neighbour's.
                if( valid1 == false && valid2 == false )
                {
                    continue;
                }

                if( valid1 == false )
                {
                    e1 = e2;
                }
                else if( valid2 == false )
                {
                    e2 = e1;
                }

                // This is the sum of the two edge directions turned a quarter turn.
                mt::vec2f d( -(e1.y + e2.y), e1.x + e2.x );

                float length = mt::length_v2( d );

                // A ring that turns straight back: out along the first edge's normal.
                if( length == 0.f )
                {
                    d = mt::vec2f( -e1.y, e1.x );
                    length = 1.f;
                }

                // Dividing by length makes the move exactly _margin long whatever the angle at the
                // corner.
                _ring[k] = cur + d * (_margin / length);
            }

            // The copy keeps the ring closed after its first point moved.
            _ring[last] = _ring[0];
        }

        bool s_boxesMeet( float _aMinX, float _aMinY, float _aMaxX, float _aMaxY, float _bMinX, float _bMinY, float _bMaxX, float _bMaxY )
        {
            // The test is inclusive on both axes, so boxes that only touch still count as meeting.
            return _aMinX <= _bMaxX && _bMinX <= _aMaxX && _aMinY <= _bMaxY && _bMinY <= _aMaxY;
        }
    }

    // A map starts with an empty grid; the cell size and margin here apply until setMap replaces
    // them.
    PathFinderMap::PathFinderMap()
        : m_serviceProvider( nullptr )
        , m_width( 0.f )
        , m_height( 0.f )
        , m_cellSize( 16.f )
        , m_margin( 20.f )
        , m_grid( new PathFinderGrid() )
        , m_gridGeneration( 1 )
        , m_obstacleEnumerator( 0 )
        , m_requestEnumerator( 0 )
        , m_camera( nullptr )
    {
    }

    PathFinderMap::~PathFinderMap()
    {
        // The queue is cancelled first so that no further task starts before the pending ones are
        // cancelled below.
        if( m_queue != nullptr )
        {
            m_queue->cancel();
            m_queue = nullptr;
        }

        for( Request & request : m_requests )
        {
            if( request.task != nullptr )
            {
                request.task->cancel();
            }

            // Each pending request still holds the reference taken in createPathFinder, and it is
            // released here.
            Helper::releaseScriptObject( request.callback );
        }

        m_requests.clear();
    }

    void PathFinderMap::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    // initialize must succeed before createPathFinder can queue anything; without it every request
    // returns 0.
    bool PathFinderMap::initialize()
    {
        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        if( threadService == nullptr )
        {
            return false;
        }

        tessel::const_string threadName = Helper::stringizeString( m_serviceProvider, "ThreadPathFinderMap" );

        // The first map makes the thread; the others find the name taken and share it.
        threadService->createThread( threadName, 0 );

        m_queue = threadService->createTaskQueue( threadName, 1, 1 );

        return m_queue != nullptr;
    }

    // Sizes are rounded to the nearest cell. For example, width 1000 with cell size 16 gives 62.5
    // + 0.5, truncated to 63 columns. A NaN or infinite size fails the checks and keeps the old
    // map.
    void PathFinderMap::setMap( float _width, float _height, float _cellSize, float _margin )
    {
        double columns = std::trunc( static_cast<double>( _width ) / _cellSize + 0.5 );
        double rows = std::trunc( static_cast<double>( _height ) / _cellSize + 0.5 );

        // A grid size is sixteen bits: a larger one would wrap round to a small grid.
        if( !(_cellSize > 0.f) || std::isfinite( _cellSize ) == false || !(columns >= 0.0) || !(rows >= 0.0) || columns > 65535.0 || rows > 65535.0 )
        {
            LOGGER_ERROR( m_serviceProvider )("PathFinderMap::setMap invalid map %f:%f cell size %f"
                , _width
                , _height
                , _cellSize
                );

            return;
        }

        // The new grid starts with no obstacles and no weights; obstacles added earlier are not
        // drawn into it.
        PathFinderGridPtr grid = new PathFinderGrid();
        grid->cells.resize( static_cast<std::uint16_t>( columns ), static_cast<std::uint16_t>( rows ) );

        m_width = _width;
        m_height = _height;
        m_cellSize = _cellSize;
        m_margin = _margin;

        // Searches still running keep the old grid, because they hold their own reference to it.
        m_grid = grid;
        // Obstacles stamped with the previous generation are skipped by removeObstacle from now
        // on.
        ++m_gridGeneration;
    }

    // This is copy on write. With more than one reference some search still reads the grid, so
    // m_grid moves to a private copy and the search keeps the old one.
    tracelane::cell_grid & PathFinderMap::writableGrid_()
    {
        if( m_grid->getReference() > 1 )
        {
            m_grid = new PathFinderGrid( *m_grid );
        }

        return m_grid->cells;
    }

    bool PathFinderMap::setWeights( const std::uint8_t * _weights, std::size_t _size )
    {
        // The size check reads the grid as it stands, before any copy is made.
        const tracelane::cell_grid & current = m_grid->cells;

        std::size_t columns = current.columns();
        std::size_t rows = current.rows();

        // Bytes are read row by row, so they must cover the whole grid; extra bytes are ignored.
        if( _weights == nullptr || _size < columns * rows )
        {
            LOGGER_ERROR( m_serviceProvider )("PathFinderMap::setWeights weights %zu bytes need %zu (%zu x %zu)"
                , _weights != nullptr ? _size : (std::size_t)0
                , columns * rows
                , columns
                , rows
                );

            return false;
        }

        tracelane::cell_grid & cells = this->writableGrid_();

        for( std::size_t r = 0; r != rows; ++r )
        {
            for( std::size_t c = 0; c != columns; ++c )
            {
                // This is row-major order: with 4 columns, cell (1,2) reads byte 9.
                std::uint8_t weight = _weights[r * columns + c];

                // A zero byte becomes weight 1, so every cell keeps a weight of at least 1.
                cells.at( c, r ).weight = weight != 0 ? weight : 1;
            }
        }

        return true;
    }

    // This reads the blocked flag of the grid cell under the point, not the obstacle polygons. A
    // point off the grid reports false.
    bool PathFinderMap::testMap( const mt::vec2f & _point ) const
    {
        const tracelane::cell_grid & cells = m_grid->cells;

        std::uint32_t column;
        std::uint32_t row;

        if( tracelane::cell_grid::index_of( _point.x, m_cellSize, cells.columns(), column ) == false
            || tracelane::cell_grid::index_of( _point.y, m_cellSize, cells.rows(), row ) == false )
        {
            return false;
        }

        return cells.is_blocked( column, row );
    }

    // This tests the obstacles as given, without the margin; a point on an edge counts as inside.
    bool PathFinderMap::testPoint( const mt::vec2f & _point ) const
    {
        for( const Obstacle & obstacle : m_obstacles )
        {
            if( obstacle.polygon.outer().size() < s_ringMinimum )
            {
                continue;
            }

            if( boost::geometry::covered_by( _point, obstacle.polygon ) == true )
            {
                return true;
            }
        }

        return false;
    }

    // The candidate is grown by the margin and compared with the stored polygons as given.
    // Touching counts as a hit, and nothing is added to the map.
    bool PathFinderMap::testObstacle( const Polygon & _polygon ) const
    {
        Polygon grown = _polygon;
        boost::geometry::correct( grown );
        s_dropEmptyInners( grown );

        PathFinderMap::growPolygon( grown, m_margin );

        // A candidate with too few points to enclose anything never hits.
        if( grown.outer().size() < s_ringMinimum )
        {
            return false;
        }

        for( const Obstacle & obstacle : m_obstacles )
        {
            if( obstacle.polygon.outer().size() < s_ringMinimum )
            {
                continue;
            }

            if( boost::geometry::disjoint( obstacle.polygon, grown ) == false )
            {
                return true;
            }
        }

        return false;
    }

    void PathFinderMap::growPolygon( Polygon & _polygon, float _margin )
    {
        s_growRing( _polygon.outer(), _margin );

        for( Ring & inner : _polygon.inners() )
        {
            s_growRing( inner, _margin );
        }
    }

    // The result is the new obstacle's id, starting at 1, or 0 when the polygon is refused.
    std::uint32_t PathFinderMap::addObstacle( const Polygon & _polygon )
    {
        if( s_pointCount( _polygon ) == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("PathFinderMap::addObstacle polygon is empty!");

            return 0;
        }

        Obstacle obstacle;

        obstacle.polygon = _polygon;
        // correct fixes ring orientation and closure so the growing and the tests behave the same
        // for any input order.
        boost::geometry::correct( obstacle.polygon );
        s_dropEmptyInners( obstacle.polygon );

        obstacle.grownPolygon = obstacle.polygon;
        // The grown copy is what blocks cells and what render draws in the second pass; the plain
        // polygon serves testPoint and testObstacle.
        PathFinderMap::growPolygon( obstacle.grownPolygon, m_margin );

        // A polygon refused below has still used up this id.
        std::uint32_t id = ++m_obstacleEnumerator;

        obstacle.id = id;

        const Ring & outer = obstacle.grownPolygon.outer();

        // The box runs over the ring without its closing point.
        if( outer.size() < 2 )
        {
            LOGGER_ERROR( m_serviceProvider )("PathFinderMap::addObstacle invalid polygon to box!");

            return 0;
        }

        obstacle.minX = outer[0].x;
        obstacle.minY = outer[0].y;
        obstacle.maxX = outer[0].x;
        obstacle.maxY = outer[0].y;

        // The closing point repeats the first one, so the loop stops one short of the end.
        for( std::size_t index = 1; index + 1 < outer.size(); ++index )
        {
            const mt::vec2f & point = outer[index];

            obstacle.minX = std::fmin( obstacle.minX, point.x );
            obstacle.minY = std::fmin( obstacle.minY, point.y );
            obstacle.maxX = std::fmax( obstacle.maxX, point.x );
            obstacle.maxY = std::fmax( obstacle.maxY, point.y );
        }

        // The stamp lets removeObstacle tell whether this obstacle's cells are in the current
        // grid.
        obstacle.generation = m_gridGeneration;

        this->rasterize_( obstacle, 1 );

        m_obstacles.emplace_back( std::move( obstacle ) );

        return id;
    }

    void PathFinderMap::removeObstacle( std::uint32_t _id )
    {
        // An id that is not found leaves the map unchanged.
        for( TVectorObstacles::iterator it = m_obstacles.begin(); it != m_obstacles.end(); ++it )
        {
            if( it->id != _id )
            {
                continue;
            }

            Obstacle removed = std::move( *it );
            m_obstacles.erase( it );

            // An obstacle from an older grid blocked nothing in the current one, so there is
            // nothing to clear.
            if( removed.generation != m_gridGeneration )
            {
                return;
            }

            // Clearing can free cells that overlapping obstacles also block; the loop below blocks
            // those again.
            this->rasterize_( removed, 0 );

            // Cells that another obstacle covers too stay blocked.
            for( const Obstacle & other : m_obstacles )
            {
                if( other.generation != m_gridGeneration )
                {
                    continue;
                }

                // Only obstacles whose boxes meet the removed one can share its cells, so the
                // others are skipped.
                if( s_boxesMeet( removed.minX, removed.minY, removed.maxX, removed.maxY, other.minX, other.minY, other.maxX, other.maxY ) == false )
                {
                    continue;
                }

                this->rasterize_( other, 1 );
            }

            return;
        }
    }

    // This sets the blocked flag to _value for each cell in the obstacle's box whose centre lies
    // inside the grown polygon. c1 and r1 are exclusive ends.
    void PathFinderMap::rasterize_( const Obstacle & _obstacle, std::uint8_t _value )
    {
        const tracelane::cell_grid & current = m_grid->cells;

        std::uint32_t columns = current.columns();
        std::uint32_t rows = current.rows();

        std::uint32_t c0 = tracelane::cell_grid::index_clamped( _obstacle.minX, m_cellSize, columns );
        std::uint32_t c1 = tracelane::cell_grid::index_clamped( _obstacle.maxX, m_cellSize, columns );
        std::uint32_t r0 = tracelane::cell_grid::index_clamped( _obstacle.minY, m_cellSize, rows );
        std::uint32_t r1 = tracelane::cell_grid::index_clamped( _obstacle.maxY, m_cellSize, rows );

        // A box that clamps to an empty range touches no cell, and in that case the grid is never
        // copied.
        if( c0 >= c1 || r0 >= r1 )
        {
            return;
        }

        // A copy is made only once some cell is actually to be written.
        tracelane::cell_grid & cells = this->writableGrid_();

        for( std::uint32_t r = r0; r != r1; ++r )
        {
            for( std::uint32_t c = c0; c != c1; ++c )
            {
                mt::vec2f centre( (c + 0.5f) * m_cellSize, (r + 0.5f) * m_cellSize );

                if( Helper::polygon_point_inside( _obstacle.grownPolygon, centre ) == false )
                {
                    continue;
                }

                cells.at( c, r ).blocked = _value;
            }
        }
    }

    // A null camera makes render fall back to the camera it is given.
    void PathFinderMap::setCamera2D( const RenderCameraInterface * _camera )
    {
        m_camera = _camera;
    }

    std::uint32_t PathFinderMap::createPathFinder( const mt::vec2f & _from, const mt::vec2f & _to, PyObject * _callback )
    {
        if( m_queue == nullptr )
        {
            return 0;
        }

        // This reads the grid as it is now.
        PathFinderPtr task = m_pathFinders.createObject();

        // The task now shares m_grid, so the next write to the map copies the grid first.
        if( task->setup( m_serviceProvider, m_grid, _from, _to, m_cellSize ) == false )
        {
            return 0;
        }

        // The task is queued before the request is recorded.
        m_queue->addTask( task );

        std::uint32_t id = ++m_requestEnumerator;

        // The request holds its own reference to the callable until the result is delivered or the
        // request is removed.
        m_requests.emplace_back( Request{id, task, quillet::incref( _callback ), false} );

        return id;
    }

    void PathFinderMap::removePathFinder( std::uint32_t _id )
    {
        for( TVectorRequests::iterator it = m_requests.begin(); it != m_requests.end(); ++it )
        {
            // Requests already finished in this update are skipped, because their task and
            // callable moved to the list being delivered.
            if( it->id != _id || it->done == true )
            {
                continue;
            }

            PathFinderPtr task = it->task;
            PyObject * callback = it->callback;

            m_requests.erase( it );

            // The task is cancelled after the record is erased, so update never delivers it.
            task->cancel();

            Helper::releaseScriptObject( callback );

            return;
        }
    }

    void PathFinderMap::update()
    {
        // Delivery takes two passes: first collect and erase, then call the callables.
        TVectorRequests finished;

        for( Request & request : m_requests )
        {
            if( request.done == true || request.task->isComplete() == false )
            {
                continue;
            }

            // The copy carries the task and the callable reference; nulling the originals keeps
            // them from being released twice.
            finished.emplace_back( request );

            request.task = nullptr;
            request.callback = nullptr;
            request.done = true;
        }

        if( finished.empty() == true )
        {
            return;
        }

        // The records go before the callables run: a callable may ask this map for more.
        m_requests.erase( std::remove_if( m_requests.begin(), m_requests.end(), []( const Request & _request )
        {
            return _request.done;
        } ), m_requests.end() );

        for( Request & request : finished )
        {
            // getWayList gives a new reference, which is released after the call.
            PyObject * way = request.task->isSuccessful() == true ? request.task->getWayList() : nullptr;

            if( way != nullptr )
            {
                // The callable receives (id, True, list of points) on success and (id, False,
                // None) otherwise.
                quillet::call( request.callback, "(IOO)", request.id, quillet::get_bool( true ), way );
            }
            else
            {
                quillet::call( request.callback, "(IOO)", request.id, quillet::get_bool( false ), quillet::get_none() );
            }

            // Releasing the list and the callable here pairs with the references taken by
            // getWayList and createPathFinder.
            Helper::releaseScriptObject( way );
            Helper::releaseScriptObject( request.callback );
            request.callback = nullptr;
        }
    }

    void PathFinderMap::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        if( (_debugMask & 0x00000001) == 0 )
        {
            return;
        }

        // The camera set by setCamera2D overrides the one from the render pass.
        const RenderCameraInterface * camera = m_camera != nullptr ? m_camera : _camera;

        // The plain outlines are drawn in the first pass and the grown outlines in the second.
        for( const Obstacle & obstacle : m_obstacles )
        {
            this->renderRing_( _viewport, camera, obstacle.polygon.outer(), 0xFFFFFF00 );

            for( const Ring & inner : obstacle.polygon.inners() )
            {
                this->renderRing_( _viewport, camera, inner, 0xFFFFFF00 );
            }
        }

        for( const Obstacle & obstacle : m_obstacles )
        {
            this->renderRing_( _viewport, camera, obstacle.grownPolygon.outer(), 0xFFFF0000 );

            for( const Ring & inner : obstacle.grownPolygon.inners() )
            {
                this->renderRing_( _viewport, camera, inner, 0xFFFF0000 );
            }
        }
    }

    // This draws one line per point to the next, wrapping from the last point to the first. For a
    // closed ring that last segment has zero length.
    void PathFinderMap::renderRing_( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const Polygon::ring_type & _ring, std::uint32_t _color ) const
    {
        std::size_t count = _ring.size();

        if( count == 0 )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        // Each segment takes two vertices, so a ring of n points takes 2n.
        RenderVertex2D * vertices = renderService->getDebugRenderVertex2D( static_cast<std::uint32_t>( count * 2 ) );

        if( vertices == nullptr )
        {
            return;
        }

        for( std::size_t index = 0; index != count; ++index )
        {
            const mt::vec2f & a = _ring[index];
            const mt::vec2f & b = _ring[(index + 1) % count];

            vertices[index * 2 + 0] = RenderVertex2D{mt::vec3f( a.x, a.y, 0.f ), _color, mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f )};
            vertices[index * 2 + 1] = RenderVertex2D{mt::vec3f( b.x, b.y, 0.f ), _color, mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f )};
        }

        renderService->addRenderLine( _viewport, _camera, renderService->getDebugMaterial(), vertices, static_cast<std::uint32_t>( count * 2 ), nullptr );
    }
}
