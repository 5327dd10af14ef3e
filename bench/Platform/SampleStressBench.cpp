// The sample game's stress scene through the whole program, against the floor. The program runs
// the sample game as the build assembled it, started with -s:Stress=N -maxfps: N coins, each
// moved by an affector to a new place whenever it arrives, twenty looping sparkle emitters and
// the sky movie. The frame counter preloaded into it reads the clock after the GPU has finished
// a frame (glFinish) at two marks and counts the indices drawn between them; the floor is the
// least OpenGL that moves as many 48 x 48 quads of one texture plainly and draws them with one
// call, glFinish included, for as many frames. Runs of both alternate; each reports the minimum
// and median milliseconds a frame and the ratio program / floor (the goal is 1.2 or less at
// N = 5,000).
// The memory run plays the same scene for 10,000 frames and reports the resident memory after
// 1,000 and after 10,000 (the goal is no growth).
// Run with SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 where there is no display.

#include "Support/Application/TestGame.h"
#include "Support/GLQuads.h"
#include "Support/SpriteMotion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using DovalineTest::TestGame;
    using namespace Tavik;

    constexpr int RUNS = 5;
    // Frames before the first mark, while the scene settles, and frames measured.
    constexpr unsigned long SETTLE = 60;
    constexpr unsigned long FRAMES = 200;

    const std::uint32_t s_width = 800;
    const std::uint32_t s_height = 600;
    const float s_size = 48.f;
    const std::uint32_t s_texture = 64;

    struct Mark
    {
        unsigned long frame = 0;
        long residentKilobytes = 0;
        unsigned long long microseconds = 0;
        unsigned long long indices = 0;
    };

    // The sample game copied into the test game's folder.
    bool s_makeSample( TestGame & _game )
    {
        std::error_code error;
        std::filesystem::copy( DOVALINE_SAMPLE_PATH, _game.folder(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error );

        return !error && _game.exists( "application.ini" ) == true;
    }

    // The marks the frame counter wrote, or none for a run that did not end cleanly.
    std::vector<Mark> s_run( const TestGame & _game, std::uint32_t _sprites, const std::vector<unsigned long> & _marks, bool & _ended )
    {
        std::string report = _game.folder() + "/frames.txt";
        std::remove( report.c_str() );

        TestGame::Result result = _game.run( {"-maxfps", "-s:Stress=" + std::to_string( _sprites )}, 900.0, TestGame::frameCounter( _marks, report ) );
        _ended = result.status == 0;

        std::vector<Mark> marks;
        if( FILE * file = std::fopen( report.c_str(), "r" ) )
        {
            Mark mark;
            while( std::fscanf( file, "%lu %ld %llu %llu", &mark.frame, &mark.residentKilobytes, &mark.microseconds, &mark.indices ) == 4 )
            {
                marks.push_back( mark );
            }

            std::fclose( file );
        }

        return marks;
    }

    std::vector<std::uint32_t> s_texels()
    {
        std::vector<std::uint32_t> texels( s_texture * s_texture );

        for( std::uint32_t index = 0; index != texels.size(); ++index )
        {
            std::uint32_t x = index % s_texture;
            std::uint32_t y = index / s_texture;
            std::uint32_t dx = x > 24 ? x - 24 : 24 - x;
            std::uint32_t dy = y > 24 ? y - 24 : 24 - y;
            texels[index] = dx * dx + dy * dy < 22 * 22 ? 0xFFE0B030u : 0x00000000u;
        }

        return texels;
    }

    // Milliseconds a frame of the floor drawing _quads quads, _frames frames.
    bool s_floor( GLQuads & _floor, std::uint32_t _quads, unsigned long _frames, double & _milliseconds )
    {
        std::vector<SpriteMotion> motions = makeSpriteMotions( _quads, s_width, s_height );
        std::vector<RenderVertex2D> vertices( _quads * 4 );
        const float uv[4] = {0.f, 0.f, s_size / float( s_texture ), s_size / float( s_texture )};

        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

        for( unsigned long frame = 0; frame != _frames; ++frame )
        {
            RenderVertex2D * vertex = vertices.data();

            for( SpriteMotion & motion : motions )
            {
                stepSpriteMotion( motion, s_width, s_height, s_size );
                writeSpriteQuad( vertex, motion, s_size, 0xFFFFFFFFu, uv );
                vertex += 4;
            }

            _floor.frame( vertices.data(), _quads );
        }

        _milliseconds = std::chrono::duration<double, std::milli>( std::chrono::steady_clock::now() - start ).count() / double( _frames );

        return true;
    }

    double s_median( std::vector<double> _values )
    {
        std::sort( _values.begin(), _values.end() );

        return _values[_values.size() / 2];
    }

    void SampleStress( benchmark::State & _state )
    {
        std::uint32_t sprites = static_cast<std::uint32_t>(_state.range( 0 ));

        TestGame game;
        if( s_makeSample( game ) == false )
        {
            _state.SkipWithError( "the sample game is not assembled: ninja sample" );

            return;
        }

        std::vector<std::uint32_t> texels = s_texels();

        for( auto _ : _state )
        {
            std::vector<double> program;
            std::vector<double> floor;
            double quadsPerFrame = 0.0;

            for( int run = 0; run != RUNS; ++run )
            {
                bool ended = false;
                std::vector<Mark> marks = s_run( game, sprites, {SETTLE, SETTLE + FRAMES}, ended );
                if( ended == false || marks.size() != 2 )
                {
                    _state.SkipWithError( "the program did not end cleanly" );

                    return;
                }

                double frames = double( marks[1].frame - marks[0].frame );
                program.push_back( double( marks[1].microseconds - marks[0].microseconds ) / 1000.0 / frames );
                quadsPerFrame = double( marks[1].indices - marks[0].indices ) / 6.0 / frames;

                std::uint32_t quads = static_cast<std::uint32_t>(quadsPerFrame + 0.5);

                GLQuads minimal;
                const char * missing = minimal.open( int( s_width ), int( s_height ), texels.data(), int( s_texture ), int( s_texture ), quads );
                if( missing != nullptr )
                {
                    _state.SkipWithError( missing );

                    return;
                }

                double milliseconds = 0.0;
                s_floor( minimal, quads, SETTLE, milliseconds );
                s_floor( minimal, quads, FRAMES, milliseconds );
                floor.push_back( milliseconds );
            }

            double programMin = *std::min_element( program.begin(), program.end() );
            double floorMin = *std::min_element( floor.begin(), floor.end() );

            _state.counters["quads_per_frame"] = quadsPerFrame;
            _state.counters["program_min_ms"] = programMin;
            _state.counters["program_median_ms"] = s_median( program );
            _state.counters["floor_min_ms"] = floorMin;
            _state.counters["floor_median_ms"] = s_median( floor );
            _state.counters["ratio_min"] = programMin / floorMin;
            _state.counters["ratio_median"] = s_median( program ) / s_median( floor );
        }
    }

    void SampleStressMemory( benchmark::State & _state )
    {
        std::uint32_t sprites = static_cast<std::uint32_t>(_state.range( 0 ));

        TestGame game;
        if( s_makeSample( game ) == false )
        {
            _state.SkipWithError( "the sample game is not assembled: ninja sample" );

            return;
        }

        for( auto _ : _state )
        {
            bool ended = false;
            std::vector<Mark> marks = s_run( game, sprites, {1000, 10000}, ended );
            if( ended == false || marks.size() != 2 )
            {
                _state.SkipWithError( "the program did not end cleanly" );

                return;
            }

            _state.counters["kb_after_1000"] = double( marks[0].residentKilobytes );
            _state.counters["kb_after_10000"] = double( marks[1].residentKilobytes );
            _state.counters["kb_growth"] = double( marks[1].residentKilobytes - marks[0].residentKilobytes );
        }
    }
}

BENCHMARK( SampleStress )->Arg( 5000 )->Iterations( 1 )->Unit( benchmark::kMillisecond );
BENCHMARK( SampleStressMemory )->Arg( 500 )->Iterations( 1 )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
