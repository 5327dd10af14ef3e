// A mouse move over 1,000 image hot spots (hit masks) and 1,000 polygon hot spots through the
// mouse picker, against the least such a move can cost: the same shapes tested in a flat loop.

#include "Support/Nodes/PickingLayer.h"
#include "Support/Nodes/TestResources.h"

#include "Scene/MousePickerSystem/MousePickerSystem.h"
#include "Scene/RenderCamera/RenderCamera.h"
#include "Scene/Scene/Scene.h"
#include "Support/Scene/TestCamera.h"
#include "Support/Scene/TestPlayerService.h"

#include "Nodes/Arrow/Arrow.h"
#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"

#include "Interface/Input/InputServiceInterface.h"

#include "Support/TestApplication.h"
#include "Support/TestServices.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Math/PolygonHelper.h"

#include <benchmark/benchmark.h>

#include <boost/geometry/algorithms/covered_by.hpp>

#include <cmath>
#include <vector>

namespace
{
    using namespace Tavik;

    constexpr int s_columns = 50;
    constexpr int s_rows = 40;
    constexpr float s_cell = 20.f;
    constexpr float s_span = 30.f;
    constexpr float s_worldWidth = s_columns * s_cell;
    constexpr float s_worldHeight = s_rows * s_cell;
    constexpr std::uint32_t s_maskSide = 32;

    // The corner of spot _index: a grid of cells, each spot half a cell over its right and
    // lower neighbours, so a point is over up to four of them.
    mt::vec2f s_corner( int _index )
    {
        return mt::vec2f( (_index % s_columns) * s_cell, (_index / s_columns) * s_cell );
    }

    // An octagon over the spot's square, in local coordinates.
    Polygon s_octagon()
    {
        const float a = s_span * 0.3f;
        const float b = s_span - a;

        Polygon polygon;
        polygon.outer() = {
            mt::vec2f( a, 0.f ), mt::vec2f( b, 0.f ), mt::vec2f( s_span, a ), mt::vec2f( s_span, b ),
            mt::vec2f( b, s_span ), mt::vec2f( a, s_span ), mt::vec2f( 0.f, b ), mt::vec2f( 0.f, a )
        };

        return polygon;
    }

    // A disc of alpha 255 in a transparent square.
    std::vector<std::uint8_t> s_disc()
    {
        std::vector<std::uint8_t> pixels( s_maskSide * s_maskSide, 0 );
        const float centre = s_maskSide * 0.5f;

        for( std::uint32_t y = 0; y != s_maskSide; ++y )
        {
            for( std::uint32_t x = 0; x != s_maskSide; ++x )
            {
                float dx = x + 0.5f - centre;
                float dy = y + 0.5f - centre;

                pixels[y * s_maskSide + x] = dx * dx + dy * dy < centre * centre ? 255 : 0;
            }
        }

        return pixels;
    }

    // The cursor sweeps diagonally, so that every move enters and leaves hot spots.
    mt::vec2f s_point( int _step )
    {
        float t = (_step % 997) / 997.f;

        return mt::vec2f( t, 1.f - t );
    }

    // From a pool of 128 a chunk, as the node and resource generators make them.
    template<class T>
    T * s_make( ServiceProviderInterface * _provider )
    {
        static FactoryPtr s_factory = new FactorableUnique<FactoryPool<T, 128>>();

        T * object = static_cast<T *>(s_factory->createObject());
        object->setServiceProvider( _provider );

        return object;
    }

    // The scene of 2,000 hot spots, image and polygon in turn, in one picking layer, and the
    // picker that the player stand-in hands them.
    struct World
    {
        World()
            : picker( TestServices::get().provider() )
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();
            services.stringizeService();

            static InputServiceInterface * s_input = [&]()
            {
                InputServiceInterface * input = services.add<InputServiceInterface>( &serviceCreateInputService );
                input->initialize();
                return input;
            }();
            (void)s_input;

            TestPlayerService::get()->mousePickerSystem = &picker;

            // The game's window: 1000 x 800 pixels, all of it the game's, as its content.
            TestApplication & application = TestApplication::get();
            application.currentResolution = Resolution( 1000, 800 );
            application.renderViewport = Viewport( 0.f, 0.f, s_worldWidth, s_worldHeight );
            application.contentResolution = Resolution( 1000, 800 );

            initOrthogonalTestCamera( camera, s_worldWidth, s_worldHeight );

            arrow = s_make<Arrow>( provider );

            root = s_make<Scene>( provider );
            layer = s_make<PickingLayer>( provider );
            root->addChildren( layer );
            root->enable();

            picker.setArrow( arrow );
            picker.setRenderCamera( &camera );
            picker.setScene( root );

            std::vector<std::uint8_t> disc = s_disc();
            Polygon octagon = s_octagon();

            for( int index = 0; index != s_columns * s_rows; ++index )
            {
                mt::vec2f corner = s_corner( index );

                if( index % 2 == 0 )
                {
                    TestResourceHIT * mask = s_make<TestResourceHIT>( provider );
                    mask->setMask( s_maskSide, s_maskSide, disc );
                    masks.push_back( mask );

                    HotSpotImage * hotspot = s_make<HotSpotImage>( provider );
                    hotspot->setResourceHIT( mask );
                    hotspot->setLocalPosition( mt::vec3f( corner.x, corner.y, 0.f ) );
                    hotspot->setScale( mt::vec3f( s_span / s_maskSide, s_span / s_maskSide, 1.f ) );
                    layer->addChildren( hotspot );
                    hotspots.push_back( hotspot );
                }
                else
                {
                    HotSpot * hotspot = s_make<HotSpot>( provider );
                    hotspot->setPolygon( octagon );
                    hotspot->setLocalPosition( mt::vec3f( corner.x, corner.y, 0.f ) );
                    layer->addChildren( hotspot );
                    hotspots.push_back( hotspot );
                }
            }
        }

        ~World()
        {
            root->destroy();
            arrow->destroy();

            for( TestResourceHIT * mask : masks )
            {
                mask->destroy();
            }

            TestPlayerService::get()->mousePickerSystem = nullptr;
        }

        MousePickerSystem picker;
        RenderCamera camera;
        Arrow * arrow = nullptr;
        Node * root = nullptr;
        Layer * layer = nullptr;
        std::vector<HotSpot *> hotspots;
        std::vector<TestResourceHIT *> masks;
    };

    void MousePickerMoveOverHotSpots( benchmark::State & _state )
    {
        World world;

        if( world.picker.getPickerTrapCount() != static_cast<std::uint32_t>(s_columns * s_rows) )
        {
            _state.SkipWithError( "the hot spots did not join the picker" );
            return;
        }

        int step = 0;
        for( auto _ : _state )
        {
            mt::vec2f point = s_point( step++ );
            benchmark::DoNotOptimize( world.picker.handleMouseMove( 0, point, 0.001f, 0.001f ) );
        }
    }

    // The same shapes in flat arrays, each with what its test needs made beforehand: the world
    // polygon and its box, or the inverse world matrix and the mask. The cursor goes to the
    // world once; then every shape is tested from the top-most down, and the over flags kept.
    void BaselineFlatShapeTest( benchmark::State & _state )
    {
        World world;

        struct FlatShape
        {
            bool image;
            mt::box2f box;
            Polygon polygon;
            mt::mat4f inverse;
            const ResourceHIT * mask;
        };

        std::vector<FlatShape> shapes;

        for( HotSpot * hotspot : world.hotspots )
        {
            FlatShape shape;
            HotSpotImage * image = dynamic_cast<HotSpotImage *>(hotspot);
            shape.image = image != nullptr;
            shape.polygon = hotspot->getPolygonWM();
            Helper::polygon_bbox( shape.box, shape.polygon );
            mt::inv_m4( shape.inverse, hotspot->getWorldMatrix() );
            shape.mask = image != nullptr ? image->getResourceHIT() : nullptr;
            shapes.push_back( shape );
        }

        std::vector<char> over( shapes.size(), 0 );

        const mt::mat4f & projectionInv = world.camera.getCameraProjectionMatrixInv();

        int step = 0;
        for( auto _ : _state )
        {
            mt::vec2f screen = s_point( step++ );

            mt::vec2f clip( 2.f * screen.x - 1.f, 1.f - 2.f * screen.y );
            mt::vec2f point;
            mt::mul_v2_m4( point, clip, projectionInv );

            for( std::size_t index = shapes.size(); index != 0; --index )
            {
                const FlatShape & shape = shapes[index - 1];

                bool hit;

                if( shape.image == true )
                {
                    mt::vec2f local;
                    mt::mul_v2_m4( local, point, shape.inverse );
                    hit = shape.mask->testPoint( local, 0.f );
                }
                else
                {
                    hit = point.x >= shape.box.minimum.x && point.x <= shape.box.maximum.x && point.y >= shape.box.minimum.y && point.y <= shape.box.maximum.y
                        && boost::geometry::covered_by( point, shape.polygon );
                }

                over[index - 1] = hit;
            }

            benchmark::DoNotOptimize( over.data() );
        }
    }
}

BENCHMARK( BaselineFlatShapeTest )->Unit( benchmark::kMicrosecond );
BENCHMARK( MousePickerMoveOverHotSpots )->Unit( benchmark::kMicrosecond );

BENCHMARK_MAIN();
