// 200 PNG files prepared for decoding: on the prefetcher's worker while the main thread runs
// frames, against the main thread loading them itself. Reported: the time until all are ready
// and the main thread's longest frame.

#include "Support/Codecs/PngFileWriter.h"

#include "Support/TestServices.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"

#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Writes 200 noise-filled 256 x 256 RGBA PNG files to a new temporary folder, mounts it as the
    // 'bench' group and registers the PNG decoder as 'pngImage'. This happens once, through
    // World::get. The first benchmark opens, reads and prepares every decoder on the calling
    // thread. The second asks the prefetcher for each decoder, then calls the thread service's
    // update and sleeps until the prefetcher's debug info counts 200 decoders, and afterwards
    // unfetches them all. Both report all_ready_ms and longest_frame_ms.
    constexpr std::uint32_t IMAGE_COUNT = 200;
    constexpr std::uint32_t IMAGE_SIZE = 256;

    typedef std::chrono::steady_clock Clock;

    tessel::const_string cs( const std::string & _text )
    {
        return Helper::stringizeString( TestServices::get().provider(), _text.c_str(), _text.size() );
    }

    double ms( Clock::duration _duration )
    {
        return std::chrono::duration<double, std::milli>( _duration ).count();
    }

    struct World
    {
        // A function-local static, built by the first benchmark that needs it and destroyed at
        // exit, which removes the folder.
        static World & get()
        {
            static World world;
            return world;
        }

        World()
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();
            services.stringizeService();
            threads = services.threadService();
            cacheService = services.cacheService();

            // The folder name ends with the current steady clock count, and create_directories
            // makes the folder along with any missing parents.
            folder = std::filesystem::temp_directory_path() / ("dovaline-prefetch-bench-" + std::to_string( Clock::now().time_since_epoch().count() ));
            std::filesystem::create_directories( folder );

            std::uint32_t seed = 12345;
            for( std::uint32_t i = 0; i != IMAGE_COUNT; ++i )
            {
                PngImage image;
                image.width = IMAGE_SIZE;
                image.height = IMAGE_SIZE;
                // Colour type 6 is PNG's RGBA, matching the four bytes per pixel in rows.
                image.colorType = 6;
                image.rows.resize( IMAGE_SIZE * IMAGE_SIZE * 4 );
                for( std::uint8_t & byte : image.rows )
                {
                    seed = seed * 1103515245u + 12345u;
                    // Each byte is the top byte of a linear congruential step, so the pixels are
                    // noise that deflate can barely shrink from their raw 256 KiB.
                    byte = static_cast<std::uint8_t>(seed >> 24);
                }

                std::string name = "image" + std::to_string( i ) + ".png";
                std::ofstream( folder / name, std::ios::binary ) << writePngFile( image );
                // Paths are bare file names relative to the mounted folder.
                paths.push_back( cs( name ) );
            }

            // && runs these steps in order and stops at the first failure, and any failure aborts
            // the program. The mount comes after the folder plugin is initialized and uses its
            // 'dir' type.
            bool successful = serviceCreateFileService( &fileService )
                && provider->registerService( "FileService", fileService )
                && fileService->initialize()
                && initPluginWin32FileGroup( &folderPlugin )
                && folderPlugin->initialize( provider )
                && fileService->mountFileSystem( cs( "bench" ), cs( folder.string() + "/" ), cs( "dir" ) )
                && serviceCreateCodecService( &codecService )
                && provider->registerService( "CodecService", codecService )
                && codecService->initialize()
                && serviceCreatePrefetcherService( &prefetcher )
                && provider->registerService( "PrefetcherService", prefetcher )
                && prefetcher->initialize();

            if( successful == false )
            {
                std::abort();
            }

            png = cs( "pngImage" );
            group = cs( "bench" );
            // Both benchmarks create decoders by the png name, so the decoder must be registered
            // under it before either runs.
            codecService->registerDecoder( png, DecoderFactoryInterfacePtr( new DecoderFactory<ImageDecoderPNG>( provider, png ) ) );
        }

        ~World()
        {
            std::error_code ignored;
            std::filesystem::remove_all( folder, ignored );
        }

        std::filesystem::path folder;
        std::vector<tessel::const_string> paths;
        tessel::const_string png;
        tessel::const_string group;
        ThreadServiceInterface * threads = nullptr;
        CacheServiceInterface * cacheService = nullptr;
        FileServiceInterface * fileService = nullptr;
        PluginInterface * folderPlugin = nullptr;
        CodecServiceInterface * codecService = nullptr;
        PrefetcherServiceInterface * prefetcher = nullptr;
    };

    // The main thread does the tasks' work itself, all in one frame: reads each whole file into
    // memory and prepares its decoder there.
    void BM_MainThreadLoads200Png( benchmark::State & _state )
    {
        World & world = World::get();

        double ready = 0.0;

        for( auto _ : _state )
        {
            Clock::time_point start = Clock::now();

            for( const tessel::const_string & path : world.paths )
            {
                InputStreamInterfacePtr stream = world.fileService->openInputFile( world.group, path, false );
                DecoderInterfacePtr decoder = world.codecService->createDecoder( world.png );
                MemoryInputPtr memory = world.cacheService->createMemoryInput();
                // The whole file is read into cache memory sized from the stream, and the decoder
                // is prepared on that memory. prepared is false if the allocation, the read or the
                // prepare fails, and the loop carries on either way.
                std::uint32_t size = stream->size();
                void * bytes = memory->newMemory( size );
                bool prepared = bytes != nullptr && stream->read( bytes, size ) == size && decoder->prepareData( memory );
                benchmark::DoNotOptimize( prepared );
            }

            ready += ms( Clock::now() - start );
        }

        // One frame does all the work: it is also the longest frame.
        _state.counters["all_ready_ms"] = ready / static_cast<double>(_state.iterations());
        _state.counters["longest_frame_ms"] = ready / static_cast<double>(_state.iterations());
    }

    // The main thread asks for all 200 and runs frames (the thread service's update and a
    // readiness check) until every decoder is ready.
    void BM_Prefetch200PngWhileMainRuns( benchmark::State & _state )
    {
        World & world = World::get();

        double ready = 0.0;
        double longest = 0.0;

        for( auto _ : _state )
        {
            Clock::time_point start = Clock::now();
            Clock::duration worst = Clock::duration::zero();

            // The first frame is the one that issues all 200 prefetch requests.
            Clock::time_point frame = Clock::now();
            for( const tessel::const_string & path : world.paths )
            {
                world.prefetcher->prefetchImageDecoder( world.group, path, world.png );
            }
            worst = std::max( worst, Clock::now() - frame );

            // Each pass is one frame. Only update is timed as the frame, while the sleep(1) after
            // it counts toward readiness but not toward the frame. The 100000 cap bounds the wait.
            for( int i = 0; i != 100000 && world.prefetcher->getPrefetcherDebugInfo().decoderCount != IMAGE_COUNT; ++i )
            {
                frame = Clock::now();
                world.threads->update();
                worst = std::max( worst, Clock::now() - frame );

                world.threads->sleep( 1 );
            }

            ready += ms( Clock::now() - start );
            // ready is summed and then averaged, while longest keeps the worst frame across all
            // iterations.
            longest = std::max( longest, ms( worst ) );

            if( world.prefetcher->getPrefetcherDebugInfo().decoderCount != IMAGE_COUNT )
            {
                _state.SkipWithError( "the prefetches did not finish" );
            }

            // Every path is unfetched after each iteration, so the next iteration prefetches the
            // same 200 again.
            for( const tessel::const_string & path : world.paths )
            {
                world.prefetcher->unfetchImageDecoder( world.group, path, world.png );
            }
        }

        _state.counters["all_ready_ms"] = ready / static_cast<double>(_state.iterations());
        _state.counters["longest_frame_ms"] = longest;
    }
}

// Iterations(10) fixes the count, so each averaged counter divides its total by 10.
BENCHMARK( BM_MainThreadLoads200Png )->Unit( benchmark::kMillisecond )->Iterations( 10 );
BENCHMARK( BM_Prefetch200PngWhileMainRuns )->Unit( benchmark::kMillisecond )->Iterations( 10 );

BENCHMARK_MAIN();
