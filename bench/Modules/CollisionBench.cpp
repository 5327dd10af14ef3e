/*
 * Times one update of a collision ground holding 500 circular bodies, without radars and then with
 * 20 radars, against a hand-written all-pairs loop over the same bodies. Every variant starts from
 * the same seeded layout. The ground's objects and radars come from one static pool per type, are
 * added to the ground before timing, and are destroyed only after the timed loop. Each benchmark
 * also reports the smallest time over its runs, in microseconds.
 */
#include "Modules/CollisionGround/CollisionGround.h"
#include "Modules/CollisionObject/CollisionObject.h"
#include "Modules/CollisionRadar/CollisionRadar.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// 500 collision objects pushed apart every frame by a ground, against a floor that does the same
// pair loop and the same push on plain records.
namespace
{
    using namespace Tavik;

    const int s_objects = 500;
    // Passed to every ground update, and used in the floor to scale how much of an overlap is
    // corrected per frame.
    const float s_timing = 16.f;

    // A plain record of one body; s_bodies always leaves z at 0, and the floor moves only x and y.
    struct Body
    {
        float x;
        float y;
        float z;
        float radius;
        float mass;
    };

    // Seed 11 gives the same bodies on every call. x and y are uniform in [0, 1200), the radius is
    // always 10, and the mass cycles 1, 2, 3 by index (index 4 gets 2).
    std::vector<Body> s_bodies()
    {
        std::mt19937 random( 11 );
        std::uniform_real_distribution<float> place( 0.f, 1200.f );

        std::vector<Body> bodies;

        for( int index = 0; index != s_objects; ++index )
        {
            bodies.push_back( Body{place( random ), place( random ), 0.f, 10.f, 1.f + static_cast<float>( index % 3 )} );
        }

        return bodies;
    }

    template<class T>
    Factory * s_factory()
    {
        // Function-local static, so each T gets one factory, made on first use and shared by every
        // later call for the rest of the program.
        static FactoryPtr factory = new FactorableUnique<FactoryPool<T, 128>>();

        return factory.get();
    }

    void s_min( benchmark::internal::Benchmark * _benchmark )
    {
        // Adds a "min" aggregate: the smallest of the per-run values the library hands in.
        _benchmark->ComputeStatistics( "min", []( const std::vector<double> & _values )
        {
            return *std::min_element( _values.begin(), _values.end() );
        } );
    }

    void s_ground( benchmark::State & _state, int _radars )
    {
        std::vector<Body> bodies = s_bodies();
        std::vector<CollisionObject *> objects;
        std::vector<CollisionRadar *> radars;

        CollisionGround ground;

        for( const Body & body : bodies )
        {
            CollisionObject * object = static_cast<CollisionObject *>(s_factory<CollisionObject>()->createObject());
            object->setLocalPosition( mt::vec3f( body.x, body.y, body.z ) );
            object->setRadius( body.radius );
            object->setMass( body.mass );

            ground.addObject( object );
            objects.push_back( object );
        }

        for( int index = 0; index != _radars; ++index )
        {
            CollisionRadar * radar = static_cast<CollisionRadar *>(s_factory<CollisionRadar>()->createObject());
            // Radars sit on a row at y 600 with x 0, 60, … 1140 for 20 of them, so they cross the
            // middle of the body field.
            radar->setLocalPosition( mt::vec3f( 60.f * index, 600.f, 0.f ) );
            radar->setRadius( 100.f );

            ground.addRadar( radar );
            radars.push_back( radar );
        }

        // Objects are not reset between iterations, so each update pushes apart the positions the
        // previous one left.
        for( auto _ : _state )
        {
            ground.update( s_timing );
        }

        for( CollisionObject * object : objects )
        {
            object->destroy();
        }

        for( CollisionRadar * radar : radars )
        {
            radar->destroy();
        }
    }

    void CollisionGroundUpdate( benchmark::State & _state )
    {
        s_ground( _state, 0 );
    }

    void CollisionGroundUpdateWithRadars( benchmark::State & _state )
    {
        s_ground( _state, 20 );
    }

    void FloorPlainPairs( benchmark::State & _state )
    {
        std::vector<Body> bodies = s_bodies();

        // The fraction of an overlap removed in one frame: 16 × 10 × 0.001 = 0.16.
        const float k = s_timing * 10.f * 0.001f;

        for( auto _ : _state )
        {
            for( std::size_t i = 0; i != bodies.size(); ++i )
            {
                // Starting j at i + 1 visits each unordered pair once: 500 × 499 / 2 = 124,750
                // pairs per frame.
                for( std::size_t j = i + 1; j != bodies.size(); ++j )
                {
                    Body & a = bodies[i];
                    Body & b = bodies[j];

                    float dx = b.x - a.x;
                    float dy = b.y - a.y;
                    float dz = b.z - a.z;
                    float d = std::sqrt( dx * dx + dy * dy + dz * dz );

                    if( a.radius + b.radius <= d )
                    {
                        continue;
                    }

                    // Coincident bodies have no direction to push along. Shifting dx by −0.1 gives
                    // one: from dx = dy = dz = 0, d becomes 0.1 and is no longer zero as a
                    // divisor.
                    if( d < 0.001f )
                    {
                        dx -= 0.1f;
                        d = std::sqrt( dx * dx + dy * dy + dz * dz );
                    }

                    // The overlap as a fraction of the distance, so dx × overlap is the x part of
                    // the full correction. For a at x 0, b at x 15, radii 10 and masses 1: overlap
                    // = 5 / 15, each share = 0.5 × 0.16 = 0.08, and a moves −0.4 while b moves
                    // +0.4.
                    float overlap = (a.radius + b.radius - d) / d;
                    // Each body takes the other's mass share, so the heavier one moves less: with
                    // masses 1 and 3, a moves 0.75·k and b 0.25·k of the correction.
                    float shareA = b.mass / (a.mass + b.mass) * k;
                    float shareB = a.mass / (a.mass + b.mass) * k;

                    a.x -= dx * overlap * shareA;
                    a.y -= dy * overlap * shareA;
                    b.x += dx * overlap * shareB;
                    b.y += dy * overlap * shareB;
                }
            }

            // Marks the positions as read, so the loop's writes are kept.
            benchmark::DoNotOptimize( bodies.data() );
        }
    }
}

// Each registration uses the same min aggregate and microsecond unit, so all three rows can be
// compared directly.
BENCHMARK( FloorPlainPairs )->Apply( s_min )->Unit( benchmark::kMicrosecond );
BENCHMARK( CollisionGroundUpdate )->Apply( s_min )->Unit( benchmark::kMicrosecond );
BENCHMARK( CollisionGroundUpdateWithRadars )->Apply( s_min )->Unit( benchmark::kMicrosecond );

BENCHMARK_MAIN();
