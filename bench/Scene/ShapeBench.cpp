/*
 * Times how shapes redo their world vertices after their parent moves or their own cut changes,
 * and how fast nodes come out of a prototype generator, each beside a floor built from flat
 * arrays. ShapeScene builds 10,000 identically sized, offset and cut shapes under one parent from
 * its own pooled factory, and destroys the parent when it goes out of scope. The vertex benchmarks
 * change the parent or each shape, then read getVerticesWM from every shape per iteration, so
 * whatever the change requires is redone inside the timed loop.
 */
#include "Scene/Node/Node.h"
#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"
#include "Scene/Shape/Shape.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Math/mat4f.h"
#include "Interface/Render/RenderVertex2D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    constexpr int s_shapeCount = 10000;

    using Tavik::Node;
    using Tavik::Shape;

    // 10,000 trimmed, cut shapes under one parent.
    struct ShapeScene
    {
        // factory is declared before parent, so it is built first and parent's initializer can use
        // it; reordering the members would break this.
        ShapeScene()
            : factory( new Tavik::FactorableUnique<Tavik::FactoryPool<Shape, 128>>() )
            , parent( static_cast<Shape *>(factory->createObject()) )
        {
            for( int index = 0; index != s_shapeCount; ++index )
            {
                Shape * shape = static_cast<Shape *>(factory->createObject());
                shape->setMaxSize( mt::vec2f( 100.f, 50.f ) );
                shape->setSize( mt::vec2f( 80.f, 40.f ) );
                shape->setOffset( mt::vec2f( 10.f, 5.f ) );
                shape->setPercentVisibility( mt::vec4f( 0.1f, 0.f, 0.2f, 0.f ) );
                // A distinct x per shape: shape 7 sits at (7, 0, 0) under the parent.
                shape->setLocalPosition( mt::vec3f( static_cast<float>(index), 0.f, 0.f ) );
                parent->addChildren( shape );
                shapes.push_back( shape );
            }
        }

        ~ShapeScene()
        {
            // Only the parent is destroyed explicitly; the shapes vector just lists the children
            // for the benchmarks to walk.
            parent->destroy();
        }

        Tavik::FactoryPtr factory;
        Shape * parent;
        std::vector<Shape *> shapes;
    };

    // Moving the parent: only the world positions of each quad are redone.
    void ShapeParentMoved( benchmark::State & _state )
    {
        ShapeScene scene;
        float x = 0.f;

        for( auto _ : _state )
        {
            x += 1.f;
            // A new x every iteration, so every shape's world data changes each time.
            scene.parent->setLocalPosition( mt::vec3f( x, 0.f, 0.f ) );

            for( Shape * shape : scene.shapes )
            {
                // Reading every shape's world vertices is what triggers the work; DoNotOptimize
                // keeps the reads.
                benchmark::DoNotOptimize( shape->getVerticesWM() );
            }
        }
    }

    // Changing every shape's cut: local corners and texture coordinates are redone too.
    void ShapeGeometryChanged( benchmark::State & _state )
    {
        ShapeScene scene;
        float cut = 0.f;

        for( auto _ : _state )
        {
            // Steps 0, 0.01, 0.02 and on until it reaches 0.5, then back to 0, so the value
            // differs from the previous iteration every time.
            cut = cut < 0.5f ? cut + 0.01f : 0.f;

            for( Shape * shape : scene.shapes )
            {
                // Only the first component changes; the rest match ShapeScene's setting.
                shape->setPercentVisibility( mt::vec4f( cut, 0.f, 0.2f, 0.f ) );
                benchmark::DoNotOptimize( shape->getVerticesWM() );
            }
        }
    }

    // The floor for both: four corners times a matrix, 10,000 times, from flat arrays.
    void BaselineCornersTimesMatrix( benchmark::State & _state )
    {
        // Four corners per shape: 40,000 input and 40,000 output vectors.
        std::vector<mt::vec3f> local( s_shapeCount * 4, mt::vec3f( 1.f, 2.f, 0.f ) );
        std::vector<mt::vec3f> world( s_shapeCount * 4 );
        mt::mat4f matrix;
        // Identity with only v3.x changing, as a parent's move changes only its translation.
        mt::ident_m4( matrix );
        float x = 0.f;

        for( auto _ : _state )
        {
            x += 1.f;
            matrix.v3.x = x;

            for( std::size_t index = 0; index != local.size(); ++index )
            {
                mt::mul_v3_m4( world[index], local[index], matrix );
            }

            benchmark::DoNotOptimize( world.data() );
        }
    }

    // The floor a scene graph reaches for ShapeParentMoved: each shape's per-frame data packed
    // in one record (flags, local translation, world matrix, local corners, world vertices),
    // the records in one array. The parent's move marks every record, then each record redoes
    // its world matrix from the parent's and its four world corners.
    struct PackedShape
    {
        bool invalidateWorld = true;
        bool invalidateVertices = true;
        mt::vec3f translation{0.f, 0.f, 0.f};
        mt::mat4f world;
        mt::vec3f local[4];
        Tavik::RenderVertex2D vertices[4];
    };

    void BaselinePackedShapes( benchmark::State & _state )
    {
        std::vector<PackedShape> shapes( s_shapeCount );

        for( int index = 0; index != s_shapeCount; ++index )
        {
            PackedShape & shape = shapes[index];
            shape.translation = mt::vec3f( static_cast<float>(index), 0.f, 0.f );

            // The same four corners for every record, so only the world matrix differs between
            // records.
            const mt::vec3f corners[4] = {{18.f, 5.f, 0.f}, {80.f, 5.f, 0.f}, {80.f, 45.f, 0.f}, {18.f, 45.f, 0.f}};
            for( int corner = 0; corner != 4; ++corner )
            {
                shape.local[corner] = corners[corner];
            }
        }

        mt::mat4f parent;
        mt::ident_m4( parent );

        float x = 0.f;
        for( auto _ : _state )
        {
            x += 1.f;
            parent.v3.x = x;

            for( PackedShape & shape : shapes )
            {
                // Marks every record first, as a parent's move would, before a separate pass
                // reacts to the marks.
                shape.invalidateWorld = true;
                shape.invalidateVertices = true;
            }

            // Stops the compiler from merging the marking loop into the next one or dropping the
            // flags as dead stores.
            benchmark::ClobberMemory();

            for( PackedShape & shape : shapes )
            {
                if( shape.invalidateVertices == false )
                {
                    continue;
                }

                shape.invalidateVertices = false;

                if( shape.invalidateWorld == true )
                {
                    shape.invalidateWorld = false;

                    const mt::vec3f & t = shape.translation;
                    shape.world.v0 = parent.v0;
                    shape.world.v1 = parent.v1;
                    shape.world.v2 = parent.v2;
                    // Child world is translation t under the parent: the parent's three axis rows
                    // are copied, and the origin row is t run through them plus the parent's
                    // origin; with the identity parent and v3.x = x, record i gets origin (i + x,
                    // 0, 0, 1).
                    shape.world.v3 = mt::vec4f( t.x * parent.v0.x + t.y * parent.v1.x + t.z * parent.v2.x + parent.v3.x
                        , t.x * parent.v0.y + t.y * parent.v1.y + t.z * parent.v2.y + parent.v3.y
                        , t.x * parent.v0.z + t.y * parent.v1.z + t.z * parent.v2.z + parent.v3.z
                        , 1.f );
                }

                for( int corner = 0; corner != 4; ++corner )
                {
                    // Each local corner goes through the new world matrix into a vertex position,
                    // four per record.
                    mt::mul_v3_m4( shape.vertices[corner].position, shape.local[corner], shape.world );
                }

                benchmark::DoNotOptimize( shape.vertices );
            }
        }
    }

    // 10,000 nodes made by type through a generator's pool and destroyed again.
    void NodeGeneratorCreateDestroy( benchmark::State & _state )
    {
        Tavik::PrototypeGeneratorInterfacePtr generator = new Tavik::NodePrototypeGenerator<Node, 128>( nullptr );
        tessel::const_string type;
        // Slots for one full batch, reused every iteration.
        std::vector<Tavik::Factorable *> nodes( s_shapeCount );

        for( auto _ : _state )
        {
            for( Tavik::Factorable *& node : nodes )
            {
                // One generate call per slot, all with the same type argument.
                node = generator->generate( type, type );
            }

            benchmark::DoNotOptimize( nodes.data() );

            for( Tavik::Factorable * node : nodes )
            {
                node->destroy();
            }
        }
    }

    // The same count of nodes straight from a pool: what the generator adds is the rest.
    void BaselinePoolCreateDestroy( benchmark::State & _state )
    {
        // A factory of its own, made once outside the timed loop.
        Tavik::FactoryPtr factory = new Tavik::FactorableUnique<Tavik::FactoryPool<Node, 128>>();
        std::vector<Tavik::Factorable *> nodes( s_shapeCount );

        for( auto _ : _state )
        {
            for( Tavik::Factorable *& node : nodes )
            {
                node = factory->createObject();
            }

            benchmark::DoNotOptimize( nodes.data() );

            for( Tavik::Factorable * node : nodes )
            {
                node->destroy();
            }
        }
    }
}

// Each floor is registered before what it measures, so it runs and prints first.
BENCHMARK( BaselineCornersTimesMatrix )->Unit( benchmark::kMicrosecond );
BENCHMARK( BaselinePackedShapes )->Unit( benchmark::kMicrosecond );
BENCHMARK( ShapeParentMoved )->Unit( benchmark::kMicrosecond );
BENCHMARK( ShapeGeometryChanged )->Unit( benchmark::kMicrosecond );
BENCHMARK( BaselinePoolCreateDestroy )->Unit( benchmark::kMicrosecond );
BENCHMARK( NodeGeneratorCreateDestroy )->Unit( benchmark::kMicrosecond );
