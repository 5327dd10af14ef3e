/*
 * Builds one shared World on first use: the thread service, the script interpreter with a
 * do-nothing callback, a path map scattered with 200 random rectangles, and 64 start and goal
 * pairs that the grid search can join. Every benchmark then cycles through the same pairs. The
 * floor checks that its cost matches the grid search's best for every pair before it times
 * anything, and is skipped with an error otherwise. The map benchmark counts frames by calling the
 * thread service update and then the map update until no request is left, which is the same frame
 * loop the idle benchmark times with nothing queued.
 */
#include "Modules/PathFinderMap/PathFinderMap.h"
#include "Modules/tracelane/grid_search.h"

#include "Interface/Thread/ThreadServiceInterface.h"

#include "Foundation/Math/Polygon.h"

#include "Support/TestServices.h"

#include "quillet/class_definition.h"
#include "quillet/pyapi.h"
#include "quillet/quillet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>
#include <vector>

// Path searches on a 256 × 256 grid of 16-unit cells with 200 obstacles: the grid library
// called directly, a plain Dijkstra over the same cells as the floor, the engine's way (map,
// task on the worker thread, way list, script callback), and the main thread's longest frame
// while 50 searches run.
namespace
{
    using namespace Tavik;

    // The map is 256 × 16 = 4096 units on each side.
    const float s_cellSize = 16.f;
    const std::uint16_t s_cells = 256;
    const std::size_t s_pairs = 64;

    struct Pair
    {
        tracelane::cell_point start;
        tracelane::cell_point goal;
    };

    struct World
    {
        // A failed interpreter start or map initialize aborts the program, since every benchmark
        // uses this world.
        World()
        {
            TestServices & services = TestServices::get();
            services.threadService();

            if( quillet::initialize( false, false ) == false )
            {
                std::abort();
            }

            quillet::set_currentmodule( quillet::import_module( "Tavik" ) );
            // Registers mt::vec2f with the script binding as "vec2f".
            quillet::struct_scope<mt::vec2f>( "vec2f", true );

            PyObject * main = PyModule_GetDict( PyImport_AddModule( "__main__" ) );
            // A callable that takes (id, ok, way) and returns None, so answering a request costs a
            // call into the interpreter but no script work.
            callback = PyRun_String( "lambda id, ok, way: None", Py_eval_input, main, main );

            map.setServiceProvider( services.provider() );

            if( map.initialize() == false )
            {
                std::abort();
            }

            map.setMap( s_cells * s_cellSize, s_cells * s_cellSize, s_cellSize, 4.f );

            // A fixed seed gives the same obstacles and pairs on every run.
            std::mt19937 random( 2024 );
            std::uniform_real_distribution<float> place( 0.f, s_cells * s_cellSize );
            // Sides of 48 to 320 units cover 3 to 20 cells.
            std::uniform_real_distribution<float> size( 48.f, 320.f );

            for( int index = 0; index != 200; ++index )
            {
                float x = place( random );
                float y = place( random );
                float w = size( random );
                float h = size( random );

                Polygon box;
                box.outer().push_back( mt::vec2f( x, y ) );
                box.outer().push_back( mt::vec2f( x, y + h ) );
                box.outer().push_back( mt::vec2f( x + w, y + h ) );
                box.outer().push_back( mt::vec2f( x + w, y ) );

                map.addObstacle( box );
            }

            const tracelane::cell_grid & grid = map.getGrid();
            std::uniform_int_distribution<int> cell( 0, s_cells - 1 );

            // Start and goal in opposite halves, both free and joined by a way.
            while( pairs.size() != s_pairs )
            {
                // The start column is a draw divided by 4 (0–63), and the goal column is 255 minus
                // that (192–255); rows are unrestricted. A braced list evaluates its parts left to
                // right, so the draws happen in the same order everywhere. For example, a draw of
                // 100 gives start.x 25, and a draw of 200 gives goal.x 205.
                Pair pair{{static_cast<std::uint16_t>( cell( random ) / 4 ), static_cast<std::uint16_t>( cell( random ) )},
                    {static_cast<std::uint16_t>( s_cells - 1 - cell( random ) / 4 ), static_cast<std::uint16_t>( cell( random ) )}};

                tracelane::grid_search search;

                // Pairs that fail prepare or search are dropped, and new ones are drawn until 64
                // are kept.
                if( search.prepare( &grid, pair.start, pair.goal ) == false || search.search() == false )
                {
                    continue;
                }

                pairs.push_back( pair );
            }
        }

        // The cell's corner, not its centre: cell (3, 5) maps to (48, 80).
        mt::vec2f point( const tracelane::cell_point & _cell ) const
        {
            return mt::vec2f( _cell.x * s_cellSize, _cell.y * s_cellSize );
        }

        PathFinderMap map;
        std::vector<Pair> pairs;
        PyObject * callback = nullptr;
    };

    World & s_world()
    {
        // Never torn down: the program ends with it.
        static World * world = new World();

        return *world;
    }

    void s_min( benchmark::internal::Benchmark * _benchmark )
    {
        _benchmark->ComputeStatistics( "min", []( const std::vector<double> & _values )
        {
            return *std::min_element( _values.begin(), _values.end() );
        } );
    }

    // The floor: Dijkstra from the goal with a binary heap over the same costs, then the walk
    // down the costs from the start.
    std::uint32_t s_dijkstra( const tracelane::cell_grid & _grid, const Pair & _pair, std::vector<std::uint32_t> & _costs, std::vector<tracelane::cell_point> & _way )
    {
        static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
        // Orthogonal moves cost 99 and diagonal moves 140, multiplied by the weight of the cell
        // entered.
        static const std::uint32_t step[8] = {99, 140, 99, 140, 99, 140, 99, 140};

        const int columns = _grid.columns();
        const int rows = _grid.rows();

        // 0xFFFFFFFF marks a cell not yet reached. assign keeps the existing capacity, so reuse
        // avoids reallocating this buffer.
        _costs.assign( static_cast<std::size_t>( columns ) * rows, 0xFFFFFFFF );

        typedef std::pair<std::uint32_t, int> Entry;
        // A min-heap on (cost, index); equal costs come out in index order.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;

        int goal = _pair.goal.y * columns + _pair.goal.x;
        int start = _pair.start.y * columns + _pair.start.x;

        _costs[goal] = 0;
        open.push( Entry( 0, goal ) );

        while( open.empty() == false )
        {
            Entry top = open.top();
            open.pop();

            // A cell can be pushed again with a lower cost instead of being updated in place. The
            // older, higher entry is skipped when it surfaces.
            if( top.first != _costs[top.second] )
            {
                continue;
            }

            // The search starts from the goal, so it can stop once the start is popped. Every cell
            // with a cost below the start's was popped earlier, so those costs are final for the
            // walk.
            if( top.second == start )
            {
                break;
            }

            int x = top.second % columns;
            int y = top.second / columns;

            for( int direction = 0; direction != 8; ++direction )
            {
                int nx = x + dx[direction];
                int ny = y + dy[direction];

                if( nx < 0 || ny < 0 || nx >= columns || ny >= rows || _grid.is_blocked( nx, ny ) == true )
                {
                    continue;
                }

                // Example: a diagonal step into a cell of weight 2 adds 280.
                std::uint32_t cost = top.first + step[direction] * _grid.at( nx, ny ).weight;
                int index = ny * columns + nx;

                if( cost < _costs[index] )
                {
                    _costs[index] = cost;
                    open.push( Entry( cost, index ) );
                }
            }
        }

        _way.clear();

        int current = start;
        _way.push_back( _pair.start );

        // Moves to the strictly cheapest of the eight neighbours each step. On a tie, the earlier
        // direction in dx/dy wins. Blocked cells keep 0xFFFFFFFF, so they are never chosen.
        while( current != goal )
        {
            int x = current % columns;
            int y = current / columns;
            int next = current;

            for( int direction = 0; direction != 8; ++direction )
            {
                int nx = x + dx[direction];
                int ny = y + dy[direction];

                if( nx < 0 || ny < 0 || nx >= columns || ny >= rows )
                {
                    continue;
                }

                if( _costs[ny * columns + nx] < _costs[next] )
                {
                    next = ny * columns + nx;
                }
            }

            // No cheaper neighbour (for example, an unreached start) ends the walk early. If start
            // equals goal, the loop never runs.
            if( next == current )
            {
                break;
            }

            current = next;
            _way.push_back( tracelane::cell_point{static_cast<std::uint16_t>( current % columns ), static_cast<std::uint16_t>( current / columns )} );
        }

        return _costs[start];
    }

    void GridSearchDirect( benchmark::State & _state )
    {
        World & world = s_world();
        const tracelane::cell_grid & grid = world.map.getGrid();

        std::size_t index = 0;

        for( auto _ : _state )
        {
            // One search per iteration, taking pairs in turn: iteration 64 reuses pair 0.
            const Pair & pair = world.pairs[index++ % world.pairs.size()];

            tracelane::grid_search search;
            search.prepare( &grid, pair.start, pair.goal );
            search.search();

            benchmark::DoNotOptimize( search.way().data() );
        }

        _state.SetItemsProcessed( _state.iterations() );
    }

    void FloorDijkstra( benchmark::State & _state )
    {
        World & world = s_world();
        const tracelane::cell_grid & grid = world.map.getGrid();

        // The floor finds the same lowest costs as the wave.
        std::vector<std::uint32_t> costs;
        std::vector<tracelane::cell_point> way;

        // Runs before timing. A single disagreement skips the benchmark, so no time is ever
        // reported for a floor that finds a different cost.
        for( const Pair & pair : world.pairs )
        {
            tracelane::grid_search search;
            search.prepare( &grid, pair.start, pair.goal );
            search.search();

            if( s_dijkstra( grid, pair, costs, way ) != search.best() )
            {
                _state.SkipWithError( "the floor and the wave disagree" );

                return;
            }
        }

        std::size_t index = 0;

        for( auto _ : _state )
        {
            const Pair & pair = world.pairs[index++ % world.pairs.size()];

            // costs and way are reused across iterations; the heap inside is still built afresh on
            // every call.
            benchmark::DoNotOptimize( s_dijkstra( grid, pair, costs, way ) );
        }

        _state.SetItemsProcessed( _state.iterations() );
    }

    // Requests through the map: checked on the main thread, searched on the worker, handed to
    // a script callable. One iteration asks for 50 ways and runs frames until all are answered,
    // back to back (argument 0: what the worker can do) or 1 ms apart (argument 1: a map's one
    // task in flight at a time moves on once per frame). Counters: the longest frame the main
    // thread spent, and the frames each search took.
    void PathFinderMapOnWorker( benchmark::State & _state )
    {
        World & world = s_world();
        ThreadServiceInterface * threads = TestServices::get().threadService();

        const std::size_t count = 50;
        // The argument is the pause between frames, handed to the thread service's sleep.
        const std::uint32_t sleep = static_cast<std::uint32_t>( _state.range( 0 ) );
        double longest = 0.0;
        double frames = 0.0;

        for( auto _ : _state )
        {
            auto frameBegin = std::chrono::steady_clock::now();

            for( std::size_t index = 0; index != count; ++index )
            {
                const Pair & pair = world.pairs[index % world.pairs.size()];

                // With 50 requests and 64 pairs, every iteration asks for pairs 0 to 49.
                world.map.createPathFinder( world.point( pair.start ), world.point( pair.goal ), world.callback );
            }

            for( ;; )
            {
                threads->update();
                world.map.update();

                frames += 1.0;

                auto frameEnd = std::chrono::steady_clock::now();
                // The first frame of an iteration includes queuing the 50 requests. longest is
                // never reset, so it holds the maximum over all iterations.
                longest = std::max( longest, std::chrono::duration<double, std::micro>( frameEnd - frameBegin ).count() );

                // The frame that finds no request left is still counted in frames.
                if( world.map.getRequestCount() == 0 )
                {
                    break;
                }

                threads->sleep( sleep );

                // Restarted after the sleep, so the pause is never counted in a frame's time.
                frameBegin = std::chrono::steady_clock::now();
            }
        }

        _state.SetItemsProcessed( _state.iterations() * count );
        _state.counters["longest_frame_us"] = benchmark::Counter( longest );
        // Total frames divided by total searches: 2 iterations that take 30 frames in all give 30
        // / 100 = 0.3.
        _state.counters["frames_per_search"] = benchmark::Counter( frames / static_cast<double>( _state.iterations() * count ) );
    }

    // The same frame loop with no search: what a frame costs the main thread anyway.
    void IdleFrames( benchmark::State & _state )
    {
        World & world = s_world();
        ThreadServiceInterface * threads = TestServices::get().threadService();

        double longest = 0.0;

        for( auto _ : _state )
        {
            // 50 frames per iteration with no pause, matching the request count of the map
            // benchmark.
            for( int frame = 0; frame != 50; ++frame )
            {
                auto frameBegin = std::chrono::steady_clock::now();

                threads->update();
                world.map.update();

                auto frameEnd = std::chrono::steady_clock::now();
                longest = std::max( longest, std::chrono::duration<double, std::micro>( frameEnd - frameBegin ).count() );
            }
        }

        _state.counters["longest_frame_us"] = benchmark::Counter( longest );
    }
}

BENCHMARK( FloorDijkstra )->Apply( s_min )->Unit( benchmark::kMicrosecond );
BENCHMARK( GridSearchDirect )->Apply( s_min )->Unit( benchmark::kMicrosecond );
// Registered once per argument. Real time is used because the worker's work and the sleeps are not
// in the main thread's CPU time.
BENCHMARK( PathFinderMapOnWorker )->Arg( 0 )->Arg( 1 )->Apply( s_min )->Unit( benchmark::kMillisecond )->UseRealTime();
BENCHMARK( IdleFrames )->Apply( s_min )->Unit( benchmark::kMicrosecond )->UseRealTime();

BENCHMARK_MAIN();
