// Reading a 64 MiB file through the "dir" group's input stream, in 4 KiB reads and in one read,
// against plain read(2) of the same file.

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Platform/WindowsLayer/VistaWindowsLayer.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/Log/LogEngine.h"
#include "Kernel/ServiceProvider/ServiceProvider.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Interface/Kernel/StringizeServiceInterface.h"
#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    using namespace Tavik;

    // 64 * 1024 * 1024 = 67,108,864 bytes, which still fits a uint32 read size.
    const std::uint32_t s_fileSize = 64u * 1024u * 1024u;
    // 67,108,864 / 4096 gives 16,384 reads per chunked pass.
    const std::uint32_t s_chunk = 4096;

    struct BenchFiles
    {
        BenchFiles()
        {
            // mkdtemp replaces the six X's in place, so the pattern must be a writable array. The
            // string copies the result before the array goes out of scope.
            char pattern[] = "/tmp/dovaline-bench-XXXXXX";
            folder = ::mkdtemp( pattern );
            file = folder + "/data.bin";

            std::vector<char> data( s_fileSize );
            for( std::uint32_t index = 0; index != s_fileSize; ++index )
            {
                // Byte n is (n * 131) >> 3 cut to 8 bits, giving 0, 16, 32, 49 for n = 0 to 3, so
                // the content is not one repeated value.
                data[index] = static_cast<char>(index * 131u >> 3);
            }

            int descriptor = ::open( file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
            ssize_t written = ::write( descriptor, data.data(), data.size() );
            ::close( descriptor );
            (void)written;

            // The group's initialize below receives this provider, so every service is registered
            // first. The log and the windows layer are members registered by address and live as
            // long as this object.
            provider.registerService( "LogService", &log );

            serviceCreateStringizeService( &stringize );
            provider.registerService( "StringizeService", stringize );

            provider.registerService( "WindowsLayerService", &windowsLayer );
            serviceCreateUnicodeSystem( &unicodeSystem );
            provider.registerService( "UnicodeSystem", unicodeSystem );
            serviceCreateUnicodeService( &unicodeService );
            provider.registerService( "UnicodeService", unicodeService );

            // The FactoryPtr holds the default factory that creates the directory group. Its
            // object is cast back to the concrete type so initialize can be called.
            factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
            group = static_cast<Win32FileGroupDirectory *>(factory->createObject());
            // The base path is the temporary folder with a trailing slash; the file is then named
            // relative to it.
            group->initialize( &provider, Helper::stringizeString( &provider, (folder + "/").c_str(), (size_t)-1 ) );

            // Stringized once and reused by every iteration of every benchmark.
            name = Helper::stringizeString( &provider, "data.bin", (size_t)-1 );
        }

        // The file is removed before the folder, since rmdir only removes an empty directory.
        ~BenchFiles()
        {
            ::unlink( file.c_str() );
            ::rmdir( folder.c_str() );
        }

        std::string folder;
        std::string file;

        ServiceProvider provider;
        LogEngine log;
        StringizeServiceInterface * stringize = nullptr;
        VistaWindowsLayer windowsLayer;
        UnicodeSystemInterface * unicodeSystem = nullptr;
        UnicodeServiceInterface * unicodeService = nullptr;

        FactoryPtr factory;
        FileGroupInterfacePtr group;
        tessel::const_string name;
    };

    BenchFiles & s_files()
    {
        // Created on first use and shared by all four benchmarks, so the 64 MiB file is written
        // once per process.
        static BenchFiles * s_instance = new BenchFiles();

        return *s_instance;
    }

    void BM_DirStreamChunks( benchmark::State & _state )
    {
        BenchFiles & files = s_files();
        std::vector<char> buffer( s_chunk );

        for( auto _ : _state )
        {
            // A new stream is created and opened at offset 0 each iteration, so every pass starts
            // at the beginning and the open cost is part of the time.
            InputStreamInterfacePtr stream = files.group->createInputFile( files.name, false );
            files.group->openInputFile( files.name, stream, 0, 0, false );

            std::uint64_t total = 0;
            // The loop ends on the first read that returns 0 bytes.
            while( std::uint32_t got = stream->read( buffer.data(), s_chunk ) )
            {
                total += got;
            }

            benchmark::DoNotOptimize( total );
        }

        // Iterations times 64 MiB gives the bytes-per-second figure.
        _state.SetBytesProcessed( static_cast<int64_t>(_state.iterations()) * s_fileSize );
    }

    void BM_DirStreamWhole( benchmark::State & _state )
    {
        BenchFiles & files = s_files();
        // The 64 MiB destination is allocated once, outside the timed loop.
        std::vector<char> buffer( s_fileSize );

        for( auto _ : _state )
        {
            InputStreamInterfacePtr stream = files.group->createInputFile( files.name, false );
            files.group->openInputFile( files.name, stream, 0, 0, false );

            // A single read call asks for the whole file.
            std::uint32_t got = stream->read( buffer.data(), s_fileSize );
            benchmark::DoNotOptimize( got );
        }

        _state.SetBytesProcessed( static_cast<int64_t>(_state.iterations()) * s_fileSize );
    }

    void BM_PosixReadChunks( benchmark::State & _state )
    {
        BenchFiles & files = s_files();
        std::vector<char> buffer( s_chunk );

        for( auto _ : _state )
        {
            // The file is opened each iteration, matching the stream benchmarks.
            int descriptor = ::open( files.file.c_str(), O_RDONLY );

            std::uint64_t total = 0;
            ssize_t got;
            // read returns 0 at end of file and -1 on error; either stops the loop.
            while( (got = ::read( descriptor, buffer.data(), s_chunk )) > 0 )
            {
                total += static_cast<std::uint64_t>(got);
            }

            ::close( descriptor );
            benchmark::DoNotOptimize( total );
        }

        _state.SetBytesProcessed( static_cast<int64_t>(_state.iterations()) * s_fileSize );
    }

    void BM_PosixReadWhole( benchmark::State & _state )
    {
        BenchFiles & files = s_files();
        std::vector<char> buffer( s_fileSize );

        for( auto _ : _state )
        {
            int descriptor = ::open( files.file.c_str(), O_RDONLY );

            std::uint64_t total = 0;
            ssize_t got;
            // read may return fewer bytes than asked. Each call therefore continues at buffer +
            // total with the remaining count, until 64 MiB are in or a read returns 0 or -1.
            while( total < s_fileSize && (got = ::read( descriptor, buffer.data() + total, s_fileSize - total )) > 0 )
            {
                total += static_cast<std::uint64_t>(got);
            }

            ::close( descriptor );
            benchmark::DoNotOptimize( total );
        }

        _state.SetBytesProcessed( static_cast<int64_t>(_state.iterations()) * s_fileSize );
    }
}

// Registered so that each stream benchmark is followed by its read(2) counterpart.
BENCHMARK( BM_DirStreamChunks )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_PosixReadChunks )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_DirStreamWhole )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_PosixReadWhole )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
