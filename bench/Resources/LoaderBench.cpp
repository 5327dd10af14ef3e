// Loading a data block of 10,000 resource records through the loader service, against
// decompressing the same lz4 block alone (the floor of any load), with the load's peak and
// retained memory on the engine's allocator against the size of the payload.

#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Foundation/tessel/allocator.h"

#include <benchmark/benchmark.h>

#include <lz4.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using DovalineTest::ResourcesEnvironment;

namespace
{
    const int s_resourceCount = 10000;

    // A block like a game's: mostly images, some sounds, animations and movies.
    std::string s_description()
    {
        // The block includes common.bin before its records, so loading it also reaches that file.
        std::string xml = "<DataBlock Name=\"Bench\">\n  <Include Path=\"common.bin\"/>\n";

        for( int index = 0; index != s_resourceCount; ++index )
        {
            std::string n = std::to_string( index );

            // Ten records in a cycle: index 0 of each ten is a sound, 1 an animation, 2 a movie, 3
            // to 9 images, so 10,000 records give 1,000 sounds, 1,000 animations, 1,000 movies and
            // 7,000 images.
            switch( index % 10 )
            {
            case 0:
                xml += "  <ResourceSound Name=\"sound" + n + "\" Type=\"ResourceSound\" Path=\"sounds/s" + n + ".ogg\" Codec=\"oggSound\" DefaultVolume=\"0.8\"/>\n";
                break;
            case 1:
                xml += "  <ResourceAnimation Name=\"anim" + n + "\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"image" + std::to_string( index + 1 ) + "\" Delay=\"100\"/>"
                    "<Sequence ResourceImageName=\"image" + std::to_string( index + 2 ) + "\" Delay=\"100\"/></ResourceAnimation>\n";
                break;
            case 2:
                xml += "  <ResourceMovie Name=\"movie" + n + "\" Type=\"ResourceMovie\" FrameDuration=\"33.3\" Duration=\"1000\" KeyFramesPackPath=\"movies/m" + n + ".aek\">"
                    "<MovieLayer2D Name=\"layer\" Source=\"image" + n + "\" Type=\"Image\" Index=\"1\" In=\"0\" Out=\"1000\"/></ResourceMovie>\n";
                break;
            default:
                xml += "  <ResourceImageDefault Name=\"image" + n + "\" Type=\"ResourceImageDefault\" Path=\"images/i" + n + ".png\" Codec=\"pngImage\" MaxSize=\"128 64\" Offset=\"1 2\"/>\n";
                break;
            }
        }

        xml += "</DataBlock>\n";

        return xml;
    }

    struct Data
    {
        std::string file;
        std::uint32_t payloadSize = 0;
        std::uint32_t compressSize = 0;

        Data()
        {
            VellumWriter::DescriptionCompiler compiler;
            if( compiler.compileFile( s_description(), file ) == false )
            {
                throw std::runtime_error( compiler.getError() );
            }

            // The compiled file's header holds the uncompressed payload size at byte 12 and the
            // compressed size at byte 16, four bytes each, read in host byte order; memcpy avoids
            // an unaligned read.
            std::memcpy( &payloadSize, file.data() + 12, 4 );
            std::memcpy( &compressSize, file.data() + 16, 4 );

            // Registered as bench.bin, the name s_load and the loader use to find it.
            ResourcesEnvironment::putFile( "bench.bin", file );
        }
    };

    const Data & s_data()
    {
        // Built once on first call and shared by both benchmarks; a failed compile throws out of
        // whichever benchmark runs first.
        static Data data;

        return data;
    }

    bool s_load( Vellum::Meta_DataBlock & _block )
    {
        bool exist = false;

        // The exist flag is ignored; only the return value tells success.
        return ResourcesEnvironment::loader()->load( ResourcesEnvironment::pak(), ResourcesEnvironment::cs( "bench.bin" ), &_block, exist );
    }

    // The allocator calls its lock callbacks around every allocation and release: the unlock
    // samples the memory in use, so one watched load finds its high-water mark.
    std::size_t s_peak = 0;

    void s_lockNothing( void * )
    {
    }

    // Keeps the running maximum of the allocator's memory in use, so s_peak ends at the highest
    // value seen between install and removal.
    void s_samplePeak( void * )
    {
        std::size_t use = tessel_allocator_memoryuse();

        if( use > s_peak )
        {
            s_peak = use;
        }
    }
}

static void BM_LoadDataBlock10000( benchmark::State & _state )
{
    const Data & data = s_data();

    // One watched load, first, single-threaded: the test provider's allocator lock stays off.
    {
        Vellum::Meta_DataBlock warm;
        s_load( warm );
    }

    // The warm block is already destroyed here, so whatever the first load leaves allocated counts
    // in the baseline, not in peak or retained.
    std::size_t before = tessel_allocator_memoryuse();
    // Starting the peak at the baseline keeps s_peak - before from going below zero.
    s_peak = before;
    tessel_allocator_threadsafe( nullptr, &s_lockNothing, &s_samplePeak );

    std::size_t retained = 0;
    {
        Vellum::Meta_DataBlock block;
        if( s_load( block ) == false || block.get_Generators_Resource().size() != s_resourceCount )
        {
            _state.SkipWithError( "the block did not load" );

            return;
        }

        // Read while the block is still alive: memory the loaded block holds, e.g. 1 MB before and
        // 3 MB now gives 2 MB retained.
        retained = tessel_allocator_memoryuse() - before;
    }

    // The callbacks come off before the timed loop, so timed loads pay no sampling cost.
    tessel_allocator_threadsafe( nullptr, nullptr, nullptr );

    for( auto _ : _state )
    {
        Vellum::Meta_DataBlock block;
        benchmark::DoNotOptimize( s_load( block ) );
    }

    _state.counters["file_bytes"] = static_cast<double>(data.file.size());
    _state.counters["payload_bytes"] = static_cast<double>(data.payloadSize);
    _state.counters["peak_bytes"] = static_cast<double>(s_peak - before);
    _state.counters["retained_bytes"] = static_cast<double>(retained);
    // Peak growth over payload size, e.g. 4 MB peak for a 2 MB payload gives 2.0.
    _state.counters["peak_per_payload"] = static_cast<double>(s_peak - before) / data.payloadSize;
}
BENCHMARK( BM_LoadDataBlock10000 )->Unit( benchmark::kMillisecond );

static void BM_DecompressOnly10000( benchmark::State & _state )
{
    const Data & data = s_data();

    // Allocated once outside the loop so only decompression is timed.
    std::vector<char> payload( data.payloadSize );

    for( auto _ : _state )
    {
        // The lz4 block starts right after the 20-byte header; the call returns the bytes written,
        // or a negative number on malformed input.
        int size = LZ4_decompress_safe( data.file.data() + 20, payload.data(), static_cast<int>(data.compressSize), static_cast<int>(data.payloadSize) );
        benchmark::DoNotOptimize( size );
    }
}
BENCHMARK( BM_DecompressOnly10000 )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
