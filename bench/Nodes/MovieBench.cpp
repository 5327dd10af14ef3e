// 100 looping movies of 20 layers each, all playing at once: the cost of one frame's update of
// the scene that holds them, in microseconds. Every layer moves, turns, scales and fades on
// every frame of its frame pack. The floor updates as many plain nodes, grouped the same way,
// with the same key frames read from the same frame pack, placed and faded directly.
//
// Runs are interleaved and repeated; min and median are the figures:
//     MovieBench --benchmark_enable_random_interleaving=true

#include "Support/Nodes/MovieEnvironment.h"

#include "Nodes/Movie/Movie.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    // 100 × 20 gives 2,000 animated layers. Updates advance time by 16, and a pack frame lasts 40,
    // so each update moves 0.4 of a frame. The duration of 4000 covers 4000 / 40 = 100 frames.
    const std::uint32_t s_movies = 100;
    const std::uint32_t s_layers = 20;
    const float s_frameDuration = 40.f;
    const float s_duration = 4000.f;
    const float s_timing = 16.f;

    // The movie resource and its pack, loaded once for the program.
    ResourceMovie * s_resource()
    {
        // Cached only after a successful load. A failure returns nullptr without caching, so the
        // next call builds and loads everything again.
        static ResourceMovie * resource = nullptr;

        if( resource != nullptr )
        {
            return resource;
        }

        MovieEnvironment::get();

        std::string pack;
        std::string layers;

        for( std::uint32_t index = 1; index <= s_layers; ++index )
        {
            const std::string i = std::to_string( index );

            // Each layer gets keys at frames 0, 50 and 99, going out and back over the pack's 100
            // frames. Its x position is its own index, so no two layers share a path.
            pack += "<Layer Index=\"" + i + "\" Frames=\"100\">"
                "<Key Frame=\"0\" Position=\"" + i + " 0 0\" Rotation=\"0 0 0\" Scale=\"1 1 1\" Opacity=\"1\"/>"
                "<Key Frame=\"50\" Position=\"" + i + " 100 0\" Rotation=\"3 0 0\" Scale=\"2 1 1\" Opacity=\"0.5\"/>"
                "<Key Frame=\"99\" Position=\"" + i + " 0 0\" Rotation=\"0 0 0\" Scale=\"1 1 1\" Opacity=\"1\"/>"
                "</Layer>";

            layers += MovieResources::layer( ("Layer" + i).c_str(), "MovieNullObject", index, 0.f, s_duration );
        }

        // The pack is stored under its path before the movie that names it is loaded.
        MovieResources::putFramePack( "movies/bench.aek", pack );

        if( MovieResources::loadBlock( MovieResources::movie( "Bench", "movies/bench.aek", s_duration, layers ) ) == false )
        {
            return nullptr;
        }

        resource = MovieResources::find<ResourceMovie>( "Bench" );

        return resource;
    }

    void MoviesPlaying( benchmark::State & _state )
    {
        MovieEnvironment & env = MovieEnvironment::get();
        ResourceMovie * resource = s_resource();

        if( resource == nullptr )
        {
            _state.SkipWithError( "no movie" );
            return;
        }

        Node * root = env.create( "Node", "Root" );

        for( std::uint32_t index = 0; index != s_movies; ++index )
        {
            // All 100 movies share the one resource.
            Movie * movie = static_cast<Movie *>(env.create( "Movie", "Movie" ));
            movie->setResourceMovie( resource );
            movie->setLoop( true );
            root->addChildren( movie );
        }

        root->enable();

        float time = 0.f;

        // time is captured by value while it is 0, so every movie starts playing at the same
        // moment.
        root->foreachChildren( [time]( Node * _movie )
        {
            static_cast<Movie *>(_movie)->play( time );
        } );

        for( auto _ : _state )
        {
            time += s_timing;
            root->update( time, s_timing );
        }

        // Counts layer updates: 2,000 per iteration.
        _state.SetItemsProcessed( _state.iterations() * s_movies * s_layers );

        root->destroy();
    }

    void PlainNodes( benchmark::State & _state )
    {
        MovieEnvironment & env = MovieEnvironment::get();
        ResourceMovie * resource = s_resource();

        // If resource is null, the || stops before incrementReference is called. The reference
        // taken here is released by decrementReference at the end.
        if( resource == nullptr || resource->incrementReference() == false )
        {
            _state.SkipWithError( "no movie" );
            return;
        }

        const MovieFramePackInterfacePtr & pack = resource->getFramePack();
        const std::uint32_t frameCount = resource->getFrameCount();

        Node * root = env.create( "Node", "Root" );
        std::vector<Node *> nodes;

        // Mirrors the movie scene: the root holds 100 groups of 20 nodes, in the order nodes is
        // filled.
        for( std::uint32_t group = 0; group != s_movies; ++group )
        {
            Node * parent = env.create( "Node", "Group" );
            root->addChildren( parent );

            for( std::uint32_t layer = 0; layer != s_layers; ++layer )
            {
                Node * node = env.create( "Node", "Layer" );
                parent->addChildren( node );
                nodes.push_back( node );
            }
        }

        root->enable();

        float time = 0.f;
        float played = 0.f;

        for( auto _ : _state )
        {
            time += s_timing;
            played += s_timing;

            // Wraps the play position to the pack's length. With 100 frames the length is 4000, so
            // 3992 + 16 = 4008 becomes 8. One subtraction is enough because a step is shorter than
            // the length.
            if( played >= static_cast<float>(frameCount) * s_frameDuration )
            {
                played -= static_cast<float>(frameCount) * s_frameDuration;
            }

            const std::uint32_t frame = static_cast<std::uint32_t>(played / s_frameDuration);
            // Frame index and fraction within it: played 8 gives frame 0, t 0.2, and played 100
            // gives frame 2, t 0.5.
            const float t = (played - static_cast<float>(frame) * s_frameDuration) / s_frameDuration;

            for( std::uint32_t index = 0; index != nodes.size(); ++index )
            {
                MovieLayerFrame keyFrame;

                // index % 20 + 1 maps the nodes of each group to pack layers 1 to 20, the same
                // Index values the pack was built with. A node with no frame is left unchanged for
                // this update.
                if( pack->getLayerFrameInterpolate( index % s_layers + 1, frame, t, keyFrame ) == false )
                {
                    continue;
                }

                Node * node = nodes[index];
                // Takes position, anchor, scale and rotation from the interpolated key, with a
                // zero origin.
                node->setTransformation( keyFrame.position, keyFrame.anchorPoint, mt::vec3f( 0.f, 0.f, 0.f ), keyFrame.scale, keyFrame.rotation );
                node->setPersonalAlpha( keyFrame.opacity );
            }

            root->update( time, s_timing );
        }

        _state.SetItemsProcessed( _state.iterations() * s_movies * s_layers );

        root->destroy();
        resource->decrementReference();
    }

    double s_min( const std::vector<double> & _values )
    {
        return *std::min_element( _values.begin(), _values.end() );
    }
}

// Ten repetitions each, with only aggregates reported; the min from s_min is added to the
// library's own aggregates.
BENCHMARK( PlainNodes )->Unit( benchmark::kMicrosecond )->Repetitions( 10 )->ComputeStatistics( "min", &s_min )->ReportAggregatesOnly( true );
BENCHMARK( MoviesPlaying )->Unit( benchmark::kMicrosecond )->Repetitions( 10 )->ComputeStatistics( "min", &s_min )->ReportAggregatesOnly( true );

BENCHMARK_MAIN();
