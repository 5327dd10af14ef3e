#pragma once

#include "Modules/PathFinder/PathFinder.h"
#include "Modules/PathFinderGrid/PathFinderGrid.h"

#include "Interface/Thread/ThreadQueueInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;
    class RenderViewportInterface;
    class RenderCameraInterface;

    // A grid of square cells over a rectangle of the world. Scripts block cells with obstacle
    // polygons (grown by a margin) and ask for ways between points; every way is searched by a
    // task on the worker thread "ThreadPathFinderMap", and handed to the request's callable by
    // the map's update on the main thread.
    class PathFinderMap
    {
    public:
        PathFinderMap();
        ~PathFinderMap();

        PathFinderMap( const PathFinderMap & ) = delete;
        PathFinderMap & operator = ( const PathFinderMap & ) = delete;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );

        // False when no task queue could be made.
        bool initialize();

        // Hands the finished searches to their callables.
        void update();

        // Draws the obstacles and their grown outlines while bit 0 of the debug mask is set.
        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask );

    public:
        // A new grid of free cells of weight 1; obstacles already added stay listed but out of
        // it. Refused, with the grid kept, for sizes that give no grid.
        void setMap( float _width, float _height, float _cellSize, float _margin );

        // Cell (c, r) takes weight byte r × columns + c (0 stands for 1); false, nothing changed,
        // when _size holds fewer than columns × rows bytes.
        bool setWeights( const std::uint8_t * _weights, std::size_t _size );

        bool testMap( const mt::vec2f & _point ) const;
        bool testPoint( const mt::vec2f & _point ) const;
        bool testObstacle( const Polygon & _polygon ) const;

        std::uint32_t addObstacle( const Polygon & _polygon );
        void removeObstacle( std::uint32_t _id );

        void setCamera2D( const RenderCameraInterface * _camera );

        // The request id (from 1), or 0 when refused.
        std::uint32_t createPathFinder( const mt::vec2f & _from, const mt::vec2f & _to, PyObject * _callback );
        void removePathFinder( std::uint32_t _id );

    public:
        const tracelane::cell_grid & getGrid() const
        {
            return m_grid->cells;
        }

        float getCellSize() const
        {
            return m_cellSize;
        }

        float getMargin() const
        {
            return m_margin;
        }

        std::size_t getObstacleCount() const
        {
            return m_obstacles.size();
        }

        std::size_t getRequestCount() const
        {
            return m_requests.size();
        }

    public:
        // Grows every ring by _margin, each point along the bisector of its two edges, in place
        // and in ring order, each from its already moved predecessor; the closing point follows
        // the first.
        static void growPolygon( Polygon & _polygon, float _margin );

    protected:
        struct Obstacle
        {
            std::uint32_t id;
            Polygon polygon;
            Polygon grownPolygon;
            float minX;
            float minY;
            float maxX;
            float maxY;

            // The grid the obstacle was drawn into; 0 for none.
            std::uint32_t generation;
        };

        struct Request
        {
            std::uint32_t id;
            PathFinderPtr task;
            // One counted reference, dropped when the request ends.
            PyObject * callback;
            bool done;
        };

    protected:
        // The grid to write into: a copy when a search still reads the current one.
        tracelane::cell_grid & writableGrid_();

        void rasterize_( const Obstacle & _obstacle, std::uint8_t _value );
        void renderRing_( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const Polygon::ring_type & _ring, std::uint32_t _color ) const;

    protected:
        ServiceProviderInterface * m_serviceProvider;

        float m_width;
        float m_height;
        float m_cellSize;
        float m_margin;

        PathFinderGridPtr m_grid;
        std::uint32_t m_gridGeneration;

        std::uint32_t m_obstacleEnumerator;

        typedef std::vector<Obstacle, tessel::stl_allocator<Obstacle>> TVectorObstacles;
        TVectorObstacles m_obstacles;

        typedef std::vector<Request, tessel::stl_allocator<Request>> TVectorRequests;
        TVectorRequests m_requests;

        std::uint32_t m_requestEnumerator;

        ThreadQueueInterfacePtr m_queue;

        FactoryPoolStore<PathFinder, 32> m_pathFinders;

        const RenderCameraInterface * m_camera;
    };
}
