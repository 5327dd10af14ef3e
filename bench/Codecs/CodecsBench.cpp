// Reading every entry of a zip pak against reading the same files from a folder, and decoding an
// lz4 archive block through the engine against calling lz4 on the same bytes.

#include "Codecs/LZ4Plugin/LZ4Plugin.h"
#include "Codecs/Stream/StreamArchive.h"
#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"
#include "Interface/Thread/ThreadSystemInterface.h"
#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"
#include "Platform/WindowsLayer/VistaWindowsLayer.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/Log/LogEngine.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/ServiceProvider/ServiceProvider.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <benchmark/benchmark.h>

#include <lz4.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tavik;

namespace
{
    // Builds one engine for the whole process with the file, archive, zip and lz4 services, and
    // mounts a data folder, a folder tree and a zip pak, then times two comparisons. The read
    // benchmarks open every name listed in bench_files.txt through the file service, once from the
    // 'pak' group and once from the 'tree' group, and read each whole file into one buffer. The
    // decode benchmarks make a block of generated text and write it with writeStreamArchiveBuffer,
    // then time loadStreamArchiveInplace on those bytes against LZ4_decompress_safe on the bare
    // compressed data. Every benchmark reaches the services through s_engine, whose first call
    // builds them.
    tessel::const_string s_cs( ServiceProviderInterface * _provider, const std::string & _text )
    {
        return Helper::stringizeString( _provider, _text.c_str(), _text.size() );
    }

    // Creates a service with the given factory function and registers it under the interface's
    // static name. A failed create or a refused registration throws with that name, so the Engine
    // constructor stops at the first service that cannot be set up. The raw pointer is returned so
    // the caller can initialize the service.
    template<class T, class Create>
    T * s_register( ServiceProvider & _provider, Create _create )
    {
        T * service = nullptr;
        if( _create( &service ) == false || _provider.registerService( T::getStaticServiceName(), service ) == false )
        {
            throw std::runtime_error( T::getStaticServiceName() );
        }

        return service;
    }

    // The services a game has when it reads its paks; made once for the program.
    struct Engine
    {
        ServiceProvider provider;
        LogEngine log;
        VistaWindowsLayer windowsLayer;

        std::vector<tessel::const_string> names;

        // Order matters here. s_cs needs the stringize service, so that service is registered
        // before any name is made. The 'dir' factory is registered on the file service after the
        // file service exists. The 'pak' mount, which names the 'zip' type, comes after the zip
        // plugin is initialized.
        Engine()
        {
            provider.registerService( LogServiceInterface::getStaticServiceName(), &log );
            provider.registerService( "WindowsLayerService", &windowsLayer );

            s_register<StringizeServiceInterface>( provider, &serviceCreateStringizeService );
            s_register<UnicodeSystemInterface>( provider, &serviceCreateUnicodeSystem );
            s_register<UnicodeServiceInterface>( provider, &serviceCreateUnicodeService );
            s_register<ThreadSystemInterface>( provider, &serviceCreateThreadSystem )->initialize();
            s_register<ThreadServiceInterface>( provider, &serviceCreateThreadService )->initialize( 16 );

            FileServiceInterface * fileService = s_register<FileServiceInterface>( provider, &serviceCreateFileService );
            fileService->initialize();

            // This factory makes a Win32FileGroupDirectory for each mount that names the 'dir'
            // type, which both folder mounts below use.
            FactoryPtr folders = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
            fileService->registerFileGroupFactory( s_cs( &provider, "dir" ), folders );

            s_register<CacheServiceInterface>( provider, &serviceCreateCacheService )->initialize();
            s_register<ArchiveServiceInterface>( provider, &serviceCreateArchiveService );

            PluginInterface * zip = nullptr;
            initPluginZip( &zip );
            zip->initialize( &provider );

            PluginInterface * lz4 = nullptr;
            initPluginLZ4( &lz4 );
            lz4->initialize( &provider );

            // The data folder comes from the DOVALINE_BENCH_DATA macro. The trailing slash lets
            // 'bench_tree/' be appended to form the tree mount.
            const std::string data = std::string( DOVALINE_BENCH_DATA ) + "/";

            // There are three mounts: the data folder under the empty group name, its bench_tree
            // subfolder as 'tree', and bench.pak as 'pak' of type 'zip'. Any failed mount throws,
            // so no benchmark runs against a partial setup.
            if( fileService->mountFileSystem( s_cs( &provider, "" ), s_cs( &provider, data ), s_cs( &provider, "dir" ) ) == false
                || fileService->mountFileSystem( s_cs( &provider, "tree" ), s_cs( &provider, data + "bench_tree/" ), s_cs( &provider, "dir" ) ) == false
                || fileService->mountFileSystem( s_cs( &provider, "pak" ), s_cs( &provider, "bench.pak" ), s_cs( &provider, "zip" ) ) == false )
            {
                throw std::runtime_error( "mount" );
            }

            // Names come one per line, and blank lines are skipped. If the list file is missing,
            // getline fails at once and names stays empty, so both read benchmarks read nothing
            // and report zero bytes.
            std::ifstream list( data + "bench_files.txt" );
            for( std::string line; std::getline( list, line ); )
            {
                if( line.empty() == false )
                {
                    names.push_back( s_cs( &provider, line ) );
                }
            }
        }
    };

    Engine & s_engine()
    {
        // Built on first use and never deleted, so every benchmark shares one set of services and
        // mounts. An exception from the constructor propagates out of the first benchmark that
        // calls this.
        static Engine * engine = new Engine();

        return *engine;
    }

    // Reads every listed name from one mount group in each iteration and adds up the bytes read.
    // All files share one 128 KiB buffer (1 << 17), so each file is read into it at offset zero
    // and overwritten by the next. A short read stops the benchmark with an error.
    void s_readGroup( benchmark::State & _state, const char * _group )
    {
        Engine & engine = s_engine();
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( &engine.provider );
        const tessel::const_string group = s_cs( &engine.provider, _group );

        std::vector<char> buffer( 1 << 17 );
        std::int64_t bytes = 0;

        for( auto _ : _state )
        {
            for( const tessel::const_string & name : engine.names )
            {
                // The stream is opened afresh for each file in each iteration, so the timing
                // covers opening through the file group as well as reading.
                InputStreamInterfacePtr stream = fileService->openInputFile( group, name, false );
                const std::uint32_t size = stream->size();

                if( stream->read( buffer.data(), size ) != size )
                {
                    _state.SkipWithError( "short read" );
                    return;
                }

                bytes += size;
            }

            // Nothing else reads buffer, so ClobberMemory keeps the compiler from dropping the
            // writes into it.
            benchmark::ClobberMemory();
        }

        // bytes accumulates over every iteration, so SetBytesProcessed receives the total and the
        // library reports a rate. The files counter is the length of the list, which is one
        // iteration's worth.
        _state.SetBytesProcessed( bytes );
        _state.counters["files"] = static_cast<double>(engine.names.size());
    }

    void BM_ReadEveryPakEntry( benchmark::State & _state )
    {
        s_readGroup( _state, "pak" );
    }

    void BM_ReadEveryFolderFile( benchmark::State & _state )
    {
        s_readGroup( _state, "tree" );
    }

    // Builds exactly _size bytes by repeating a fixed set of pieces in a scrambled order, so the
    // data repeats enough to compress but is not one long run. For index 0 to 6, (index * 7 +
    // index / 5) % 6 picks pieces 0, 1, 2, 3, 4, 0, 1. The loop can overshoot by up to one piece,
    // so resize trims the text to _size.
    std::string s_blockData( std::size_t _size )
    {
        std::string text;
        const char * words[] = { "sprite ", "frame 12 ", "layer ", "0.250 ", "camera ", "\x10\x20\x30\x40" };

        for( std::size_t index = 0; text.size() < _size; ++index )
        {
            text += words[(index * 7 + index / 5) % 6];
        }

        text.resize( _size );

        return text;
    }

    // One archive block as the engine writes it, without a CRC and with one.
    struct Block
    {
        // The uncompressed text, and the size the decoders must reproduce.
        std::string data;
        // The archivator's compress output alone, which is what BM_DecodeBlockWithLz4 decodes.
        std::string compressed;
        // The whole block as writeStreamArchiveBuffer emits it, with a CRC when asked, which is
        // what BM_DecodeBlockThroughEngine decodes.
        std::string bytes;
    };

    // Produces the three forms of one block from the same generated text. The _crc flag affects
    // only bytes, because compressed comes from a separate compress call.
    Block s_block( std::size_t _size, bool _crc )
    {
        Engine & engine = s_engine();

        Block block;
        block.data = s_blockData( _size );

        ArchivatorInterfacePtr lz4 = Helper::getService<ArchiveServiceInterface>( &engine.provider )->getArchivator( s_cs( &engine.provider, "lz4" ) );

        MemoryInputPtr packed = Helper::getService<ArchiveServiceInterface>( &engine.provider )->compress( lz4, block.data.data(), static_cast<std::uint32_t>(block.data.size()) );
        std::uint32_t packedSize = 0;
        const void * packedMemory = packed->getMemory( packedSize );
        // The bytes are copied out of the MemoryInput, so the Block keeps them after packed is
        // released.
        block.compressed.assign( static_cast<const char *>(packedMemory), packedSize );

        // The block through the engine's own writer.
        struct StringOutput
            : public OutputStreamInterface
        {
            std::string bytes;

            // Appends every chunk the writer emits and always reports success, so any failure of
            // writeStreamArchiveBuffer comes from the writer itself.
            bool write( const void * _data, std::uint32_t _size ) override
            {
                bytes.append( static_cast<const char *>(_data), _size );
                return true;
            }

            bool flush() override
            {
                return true;
            }
        };

        // output is kept as a raw pointer so the collected bytes can be read after the write,
        // while stream is still in scope.
        StringOutput * output = new FactorableUnique<StringOutput>();
        OutputStreamInterfacePtr stream( output );

        if( Helper::writeStreamArchiveBuffer( &engine.provider, stream, lz4, _crc, block.data.data(), static_cast<std::uint32_t>(block.data.size()) ) == false )
        {
            throw std::runtime_error( "writeStreamArchiveBuffer" );
        }

        block.bytes = output->bytes;

        return block;
    }

    void BM_DecodeBlockThroughEngine( benchmark::State & _state )
    {
        Engine & engine = s_engine();
        // range(0) is the block size and range(1) selects the CRC, matching the Args pairs
        // registered below.
        const Block block = s_block( static_cast<std::size_t>(_state.range( 0 )), _state.range( 1 ) != 0 );

        ArchivatorInterfacePtr lz4 = Helper::getService<ArchiveServiceInterface>( &engine.provider )->getArchivator( s_cs( &engine.provider, "lz4" ) );

        MemoryInput * input = new FactorableUnique<MemoryInput>();
        // One stream serves every iteration, and the seek(0) inside the loop rewinds it so each
        // pass decodes the same block from its start.
        input->setMemory( block.bytes.data(), static_cast<std::uint32_t>(block.bytes.size()) );
        InputStreamInterfacePtr stream( input );

        // output is sized to the original length, which is exactly the size
        // loadStreamArchiveInplace is told to fill.
        std::string output( block.data.size(), '\0' );

        for( auto _ : _state )
        {
            stream->seek( 0 );

            if( Helper::loadStreamArchiveInplace( &engine.provider, stream, lz4, &output[0], static_cast<std::uint32_t>(output.size()) ) == false )
            {
                _state.SkipWithError( "loadStreamArchiveInplace" );
                return;
            }

            benchmark::DoNotOptimize( output.data() );
        }

        // Bytes per iteration are the decompressed size, for example 65536 for the 64 << 10 case,
        // so this rate is directly comparable to the direct lz4 benchmark.
        _state.SetBytesProcessed( static_cast<std::int64_t>(_state.iterations()) * static_cast<std::int64_t>(output.size()) );
    }

    void BM_DecodeBlockWithLz4( benchmark::State & _state )
    {
        // The CRC flag is always false here, because only compressed is used and that field does
        // not depend on it.
        const Block block = s_block( static_cast<std::size_t>(_state.range( 0 )), false );

        std::string output( block.data.size(), '\0' );

        for( auto _ : _state )
        {
            const int size = LZ4_decompress_safe( block.compressed.data(), &output[0], static_cast<int>(block.compressed.size()), static_cast<int>(output.size()) );

            // LZ4_decompress_safe returns the decoded size, or a negative value on malformed
            // input. Anything other than the exact original length therefore fails the benchmark.
            if( size != static_cast<int>(output.size()) )
            {
                _state.SkipWithError( "LZ4_decompress_safe" );
                return;
            }

            benchmark::DoNotOptimize( output.data() );
        }

        _state.SetBytesProcessed( static_cast<std::int64_t>(_state.iterations()) * static_cast<std::int64_t>(output.size()) );
    }
}

BENCHMARK( BM_ReadEveryPakEntry )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_ReadEveryFolderFile )->Unit( benchmark::kMillisecond );

// Block sizes of a small texture level and of a large one; the engine with and without a CRC.
BENCHMARK( BM_DecodeBlockThroughEngine )->Args( { 64 << 10, 0 } )->Args( { 64 << 10, 1 } )->Args( { 4 << 20, 0 } )->Args( { 4 << 20, 1 } )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_DecodeBlockWithLz4 )->Args( { 64 << 10 } )->Args( { 4 << 20 } )->Unit( benchmark::kMicrosecond );

BENCHMARK_MAIN();
