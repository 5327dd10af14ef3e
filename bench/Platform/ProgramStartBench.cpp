// Start to first frame to quit of the program on the minimal game, and on the sample game as the
// build assembled it, against LÖVE 11 running an empty game, both as processes on this machine
// in the same run, interleaved.
// - Dovaline: the frame counter preloaded into the program asks it to close as the system does
//   (SIGTERM) once its first frame is shown; it then shuts down in full.
// - LÖVE: a main.lua whose first love.draw quits.
// Each reports the minimum and the median wall time of its runs and its peak resident memory,
// and the ratio Dovaline / LÖVE (the goal is below 1). Without the program "love" on the path the
// benchmark is skipped. Both run with the same headless environment (offscreen video, OpenAL's
// null output): LÖVE left without a sound device it can open runs without sound, lighter than
// the program beside it.

#include "Support/Application/GameFiles.h"
#include "Support/Application/TestGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    using DovalineTest::TestGame;

    constexpr int RUNS = 15;

    const char s_loveMain[] =
        "function love.draw()\n"
        "    love.event.quit()\n"
        "end\n";

    struct Sample
    {
        double seconds;
        long peakKilobytes;
    };

    std::string s_findLove()
    {
        const char * path = std::getenv( "PATH" );
        std::string paths = path != nullptr ? path : "/usr/bin";

        std::string::size_type start = 0;
        while( start <= paths.size() )
        {
            std::string::size_type end = paths.find( ':', start );
            std::string candidate = paths.substr( start, end == std::string::npos ? std::string::npos : end - start ) + "/love";

            if( ::access( candidate.c_str(), X_OK ) == 0 )
            {
                return candidate;
            }

            if( end == std::string::npos )
            {
                break;
            }

            start = end + 1;
        }

        return std::string();
    }

    bool s_runLove( const std::string & _love, const std::string & _folder, Sample & _sample )
    {
        std::vector<std::string> entries = TestGame::headlessEnvironment();

        std::vector<char *> envp;
        for( std::string & entry : entries )
        {
            envp.push_back( &entry[0] );
        }
        envp.push_back( nullptr );

        std::vector<std::string> arguments = {_love, _folder};
        std::vector<char *> argv;
        for( std::string & argument : arguments )
        {
            argv.push_back( &argument[0] );
        }
        argv.push_back( nullptr );

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init( &actions );
        posix_spawn_file_actions_addopen( &actions, 1, "/dev/null", O_WRONLY, 0 );
        posix_spawn_file_actions_addopen( &actions, 2, "/dev/null", O_WRONLY, 0 );

        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

        pid_t child = 0;
        int spawned = ::posix_spawn( &child, _love.c_str(), &actions, nullptr, argv.data(), envp.data() );
        posix_spawn_file_actions_destroy( &actions );

        if( spawned != 0 )
        {
            return false;
        }

        int status = 0;
        struct rusage usage = {};
        ::wait4( child, &status, 0, &usage );

        _sample.seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
        _sample.peakKilobytes = usage.ru_maxrss;

        return WIFEXITED( status ) && WEXITSTATUS( status ) == 0;
    }

    double s_median( std::vector<double> _values )
    {
        std::sort( _values.begin(), _values.end() );

        return _values[_values.size() / 2];
    }

    void s_startFirstFrameQuit( benchmark::State & _state, const TestGame & _game )
    {
        std::string love = s_findLove();

        if( love.empty() == true )
        {
            _state.SkipWithError( "no love on the path: apt-get install love" );

            return;
        }

        std::string loveFolder = _game.folder() + "/../love";
        ::mkdir( loveFolder.c_str(), 0777 );
        std::ofstream( loveFolder + "/main.lua" ) << s_loveMain;

        for( auto _ : _state )
        {
            std::vector<double> dovalineSeconds;
            std::vector<double> loveSeconds;
            long dovalinePeak = 0;
            long lovePeak = 0;

            for( int run = 0; run != RUNS; ++run )
            {
                TestGame::Result result = _game.run( {}, 60.0, TestGame::frameCounter( {1}, _game.folder() + "/frames.txt" ) );
                if( result.status != 0 )
                {
                    _state.SkipWithError( "the program did not end cleanly" );

                    return;
                }

                dovalineSeconds.push_back( result.seconds );
                dovalinePeak = std::max( dovalinePeak, result.peakKilobytes );

                Sample sample;
                if( s_runLove( love, loveFolder, sample ) == false )
                {
                    _state.SkipWithError( "love did not end cleanly" );

                    return;
                }

                loveSeconds.push_back( sample.seconds );
                lovePeak = std::max( lovePeak, sample.peakKilobytes );
            }

            double dovalineMin = *std::min_element( dovalineSeconds.begin(), dovalineSeconds.end() );
            double loveMin = *std::min_element( loveSeconds.begin(), loveSeconds.end() );
            double dovalineMedian = s_median( dovalineSeconds );
            double loveMedian = s_median( loveSeconds );

            _state.counters["dovaline_min_ms"] = dovalineMin * 1000.0;
            _state.counters["dovaline_median_ms"] = dovalineMedian * 1000.0;
            _state.counters["love_min_ms"] = loveMin * 1000.0;
            _state.counters["love_median_ms"] = loveMedian * 1000.0;
            _state.counters["ratio_min"] = dovalineMin / loveMin;
            _state.counters["ratio_median"] = dovalineMedian / loveMedian;
            _state.counters["dovaline_peak_kb"] = static_cast<double>(dovalinePeak);
            _state.counters["love_peak_kb"] = static_cast<double>(lovePeak);
            _state.counters["ratio_peak"] = static_cast<double>(dovalinePeak) / static_cast<double>(lovePeak);
        }
    }

    void BM_StartFirstFrameQuit( benchmark::State & _state )
    {
        TestGame game;
        if( game.make( "", {{"Personality", DovalineTest::GameFiles::personality()}} ) == false )
        {
            _state.SkipWithError( "the minimal game could not be made" );

            return;
        }

        s_startFirstFrameQuit( _state, game );
    }

    // The sample game as the build assembled it: its first frame is the menu.
    void BM_StartFirstFrameQuitSample( benchmark::State & _state )
    {
        TestGame game;
        std::error_code error;
        std::filesystem::copy( DOVALINE_SAMPLE_PATH, game.folder(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error );
        if( error || game.exists( "application.ini" ) == false )
        {
            _state.SkipWithError( "the sample game is not assembled: ninja sample" );

            return;
        }

        s_startFirstFrameQuit( _state, game );
    }
}

BENCHMARK( BM_StartFirstFrameQuit )->Iterations( 1 )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_StartFirstFrameQuitSample )->Iterations( 1 )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
