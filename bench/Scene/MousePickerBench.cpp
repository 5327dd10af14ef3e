#include "Scene/MousePickerSystem/MousePickerSystem.h"
#include "Scene/RenderCamera/RenderCamera.h"
#include "Support/Scene/TestCamera.h"
#include "Support/Scene/TestHotSpot.h"

#include "Interface/Input/InputServiceInterface.h"

#include "Support/TestServices.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    using namespace Tavik;

    constexpr int s_columns = 40;
    constexpr int s_rows = 25;

    // 1,000 hot spots in a 40 by 25 grid over the window, each a cell that overlaps its right
    // and lower neighbours by half, so a point is over up to four of them.
    mt::box2f s_cell( int _index )
    {
        float width = 1.f / s_columns;
        float height = 1.f / s_rows;
        float x = (_index % s_columns) * width;
        float y = (_index / s_columns) * height;

        return mt::box2f( mt::vec2f( x, y ), mt::vec2f( x + width * 1.5f, y + height * 1.5f ) );
    }

    // The cursor sweeps diagonally, so that every move enters and leaves hot spots.
    mt::vec2f s_point( int _step )
    {
        float t = (_step % 997) / 997.f;

        return mt::vec2f( t, 1.f - t );
    }

    InputServiceInterface * s_inputService()
    {
        static InputServiceInterface * service = []()
        {
            InputServiceInterface * input = TestServices::get().add<InputServiceInterface>( &serviceCreateInputService );
            input->initialize();
            return input;
        }();

        return service;
    }

    void MousePickerMove( benchmark::State & _state )
    {
        s_inputService();

        Arrow * arrow = makeTestArrow();
        RenderCamera camera;
        initOrthogonalTestCamera( camera, 100.f, 100.f );

        MousePickerSystem picker( TestServices::get().provider() );
        picker.setArrow( arrow );
        picker.setRenderCamera( &camera );

        TestHotSpot * scene = TestHotSpot::make( "scene" );
        picker.setScene( scene );

        for( int index = 0; index != s_columns * s_rows; ++index )
        {
            TestHotSpot * hotspot = TestHotSpot::make( "hotspot" );
            hotspot->quiet = true;
            hotspot->enterResult = (index % 2) == 0;
            hotspot->area = s_cell( index );
            scene->addChildren( hotspot );
            hotspot->join( &picker );
        }

        int step = 0;
        for( auto _ : _state )
        {
            benchmark::DoNotOptimize( picker.handleMouseMove( 0, s_point( step++ ), 0.001f, 0.001f ) );
        }

        scene->destroy();
        arrow->destroy();
    }

    // What a picker that keeps its trap list pays per move: one pick call per trap of a flat
    // list, top-most first, nothing collected from the scene.
    void BaselineCachedTrapList( benchmark::State & _state )
    {
        s_inputService();

        Arrow * arrow = makeTestArrow();

        RenderCamera camera;
        initOrthogonalTestCamera( camera, 100.f, 100.f );

        std::vector<TestHotSpot *> traps;
        for( int index = 0; index != s_columns * s_rows; ++index )
        {
            TestHotSpot * hotspot = TestHotSpot::make( "hotspot" );
            hotspot->quiet = true;
            hotspot->area = s_cell( index );
            traps.push_back( hotspot );
        }

        std::vector<char> over( traps.size(), 0 );

        int step = 0;
        for( auto _ : _state )
        {
            mt::vec2f point = s_point( step++ );
            for( std::size_t index = traps.size(); index != 0; --index )
            {
                MousePickerTrapInterface * trap = traps[index - 1];
                over[index - 1] = trap->pick( point, nullptr, &camera, arrow );
            }

            benchmark::DoNotOptimize( over.data() );
        }

        for( TestHotSpot * hotspot : traps )
        {
            hotspot->destroy();
        }

        arrow->destroy();
    }

    // The least a pick can cost: the same rectangles tested in a flat array, top-most first.
    void BaselineRectangleTest( benchmark::State & _state )
    {
        std::vector<mt::box2f> cells;
        for( int index = 0; index != s_columns * s_rows; ++index )
        {
            cells.push_back( s_cell( index ) );
        }

        std::vector<char> over( cells.size(), 0 );

        int step = 0;
        for( auto _ : _state )
        {
            mt::vec2f point = s_point( step++ );

            for( std::size_t index = cells.size(); index != 0; --index )
            {
                const mt::box2f & cell = cells[index - 1];
                over[index - 1] = point.x >= cell.minimum.x && point.x <= cell.maximum.x && point.y >= cell.minimum.y && point.y <= cell.maximum.y;
            }

            benchmark::DoNotOptimize( over.data() );
        }
    }
}

BENCHMARK( BaselineRectangleTest )->Unit( benchmark::kMicrosecond );
BENCHMARK( BaselineCachedTrapList )->Unit( benchmark::kMicrosecond );
BENCHMARK( MousePickerMove )->Unit( benchmark::kMicrosecond );

BENCHMARK_MAIN();
