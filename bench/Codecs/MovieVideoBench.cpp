// Loading a movie frame pack of 200 layers and 300 frames through DataflowAEK, against the raw
// archive-block read of the same file (header check and lz4 into a cache buffer, no parse);
// and decoding 300 frames of a 256 x 256 DXT1 video through VideoDecoderGVF, against reading
// the same archive blocks straight into the same buffer.

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/MovieFramePackWriter.h"
#include "Support/Codecs/VideoFileWriter.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"
#include "Codecs/Stream/StreamArchive.h"
#include "Codecs/VideoDecoderGVF/VideoDecoderGVF.h"

#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Data/MovieFramePackInterface.h"
#include "Interface/Codec/VideoCodecInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/MemoryInput.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Times two pairs of loads from in-memory files built by the test writers. In the first pair,
    // the DataflowAEK dataflow parses a movie frame pack, and Helper::loadStreamArchiveData reads
    // the same stream. In the second pair, VideoDecoderGVF decodes the video frame by frame, and
    // loadStreamArchiveInplace reads the same blocks in sequence. Both files are function statics
    // built on first use, and each loop reads one MemoryInput rewound by seek at the start of
    // every iteration. Services, archivators and interned names come from CodecsEnvironment.
    constexpr std::uint32_t LAYER_COUNT = 200;
    constexpr std::uint32_t FRAME_COUNT = 300;
    constexpr std::uint32_t VIDEO_SIZE = 256;
    // DXT1 stores each 4 x 4 pixel block in 8 bytes, so a 256 x 256 frame takes 64 * 64 * 8 =
    // 32768 bytes.
    constexpr std::size_t VIDEO_FRAME_BYTES = (VIDEO_SIZE / 4) * (VIDEO_SIZE / 4) * 8;

    // Layers as an exporter writes them: every tenth one immutable, the rest moving, turning
    // and fading frame by frame, a third of them scaling too, the other components constant.
    std::string s_movieFile()
    {
        AekPayload payload;

        for( std::uint32_t l = 0; l != LAYER_COUNT; ++l )
        {
            std::vector<AekFrame> frames;

            for( std::uint32_t f = 0; f != FRAME_COUNT; ++f )
            {
                AekFrame frame;
                for( std::size_t k = 0; k != frame.size(); ++k )
                {
                    // Component k of frame f of layer l is l + k * f * 0.01. Component 0 stays
                    // equal to l, and the others change with the frame. For example, l = 3, k = 2,
                    // f = 10 gives 3.2.
                    frame[k] = static_cast<float>(l) + static_cast<float>(k * f) * 0.01f;
                }
                frames.push_back( frame );
            }

            // Layers 0, 10, 20 and so on, 20 of the 200, become immutable layers built from their
            // first frame only.
            if( l % 10 == 0 )
            {
                payload.layers.push_back( aekImmutableLayer( FRAME_COUNT, frames.front() ) );

                continue;
            }

            std::uint32_t single = MOVIE_SINGLE_ANCHOR_POINT | MOVIE_SINGLE_ROTATION_X | MOVIE_SINGLE_ROTATION_Y | MOVIE_SINGLE_VOLUME;
            // MOVIE_SINGLE_SCALE is added when l is not a multiple of 3, for example for layers 1
            // and 2 but not for layer 3.
            if( l % 3 != 0 )
            {
                single |= MOVIE_SINGLE_SCALE;
            }

            payload.layers.push_back( aekLayer( frames, single ) );
        }

        return movieFramePackFile( payload.bytes() );
    }

    // Texture blocks of little order, as compressed colour data is.
    std::vector<std::string> s_videoFrames()
    {
        std::vector<std::string> frames;
        std::uint32_t seed = 7;

        for( std::uint32_t f = 0; f != FRAME_COUNT; ++f )
        {
            std::string frame( VIDEO_FRAME_BYTES, '\0' );
            for( std::size_t i = 0; i != frame.size(); ++i )
            {
                seed = seed * 1103515245 + 12345;
                // In each 16 bytes, the first 8 take i >> 6 truncated to a byte, a slowly rising
                // value, and the last 8 take the low byte of seed >> 16.
                frame[i] = static_cast<char>((i & 8) != 0 ? (seed >> 16) : (i >> 6));
            }
            frames.push_back( frame );
        }

        return frames;
    }

    // Wraps the bytes in a MemoryInput. The strings passed here are function statics, so they live
    // for the whole program.
    InputStreamInterfacePtr s_stream( const std::string & _bytes )
    {
        MemoryInput * input = new FactorableUnique<MemoryInput>();
        input->setMemory( _bytes.data(), static_cast<std::uint32_t>(_bytes.size()) );

        return InputStreamInterfacePtr( input );
    }

    const std::string & s_movie()
    {
        static const std::string file = s_movieFile();

        return file;
    }

    const std::string & s_video()
    {
        VideoFile header;
        header.width = VIDEO_SIZE;
        header.height = VIDEO_SIZE;
        // 300 * 40 = 12000, which is 40 units per frame.
        header.duration = FRAME_COUNT * 40;

        static const std::string file = videoFile( header, s_videoFrames() );

        return file;
    }

    void BM_MovieFramePackLoad( benchmark::State & _state )
    {
        // One dataflow serves every iteration, while each pass creates a new data object and loads
        // it.
        DataflowInterfacePtr dataflow = DataflowFactory<DataflowAEK>( CodecsEnvironment::provider() ).createDataflow();
        InputStreamInterfacePtr stream = s_stream( s_movie() );

        for( auto _ : _state )
        {
            stream->seek( 0 );

            DataInterfacePtr data = dataflow->create();
            if( dataflow->load( data, stream ) == false )
            {
                throw std::runtime_error( "movie frame pack" );
            }

            // The hasLayer result depends on the loaded data, so DoNotOptimize keeps the load from
            // being discarded.
            benchmark::DoNotOptimize( static_cast<MovieFramePackInterface *>(data.get())->hasLayer( LAYER_COUNT ) );
        }

        // This counter is the file size in bytes, not a rate.
        _state.counters["bytes"] = static_cast<double>(s_movie().size());
    }

    void BM_MovieFramePackArchiveBlock( benchmark::State & _state )
    {
        ServiceProviderInterface * provider = CodecsEnvironment::provider();
        ArchivatorInterfacePtr archivator = CodecsEnvironment::archivator( "lz4" );
        CacheServiceInterface * cacheService = Helper::getService<CacheServiceInterface>( provider );
        InputStreamInterfacePtr stream = s_stream( s_movie() );

        for( auto _ : _state )
        {
            stream->seek( 0 );

            std::uint32_t bufferId = 0;
            void * memory = nullptr;
            std::uint32_t size = 0;
            // Reads the block from the rewound stream into a locked cache buffer whose id is
            // returned in bufferId. The unlockBuffer after each pass releases that buffer before
            // the next pass.
            if( Helper::loadStreamArchiveData( provider, stream, archivator, DataflowAEK::magic, DataflowAEK::version, bufferId, memory, size ) == false )
            {
                throw std::runtime_error( "archive block" );
            }

            benchmark::DoNotOptimize( memory );
            cacheService->unlockBuffer( bufferId );
        }
    }

    void BM_VideoDecode300Frames( benchmark::State & _state )
    {
        DecoderFactoryInterfacePtr factory( new DecoderFactory<VideoDecoderGVF>( CodecsEnvironment::provider(), CodecsEnvironment::cs( "gvfVideo" ) ) );
        DecoderInterfacePtr decoder = factory->createDecoder();

        // initialize and prepareData run once, outside the timing, so only seeking and frame
        // decoding are measured.
        if( decoder->initialize() == false || decoder->prepareData( s_stream( s_video() ) ) == false )
        {
            throw std::runtime_error( "video" );
        }

        VideoDecoderInterface * video = static_cast<VideoDecoderInterface *>(decoder.get());
        std::vector<std::uint8_t> texture( VIDEO_FRAME_BYTES );

        for( auto _ : _state )
        {
            // Each pass rewinds to time 0. Because the loop decodes before its first
            // readNextFrame, the first frame is decoded too, and decoding continues until
            // readNextFrame returns anything other than VDRS_SUCCESS.
            video->seek( 0.f );

            float timing = 0.f;
            do
            {
                // A DXT1 row of 64 blocks is 256 * 2 = 512 bytes and covers four pixel rows. The
                // pitch is set before every decode.
                video->setPitch( VIDEO_SIZE * 2 );
                if( video->decode( texture.data(), texture.size() ) != 1 )
                {
                    throw std::runtime_error( "video frame" );
                }
            }
            while( video->readNextFrame( timing ) == VDRS_SUCCESS );

            benchmark::DoNotOptimize( texture.data() );
        }

        // Items are frames, 300 per iteration.
        _state.SetItemsProcessed( _state.iterations() * FRAME_COUNT );
    }

    void BM_VideoArchiveBlocks300Frames( benchmark::State & _state )
    {
        ServiceProviderInterface * provider = CodecsEnvironment::provider();
        ArchivatorInterfacePtr archivator = CodecsEnvironment::archivator( "lz4" );
        InputStreamInterfacePtr stream = s_stream( s_video() );
        std::vector<std::uint8_t> texture( VIDEO_FRAME_BYTES );

        // The blocks follow one another after the header and the frame table.
        const std::uint32_t firstBlock = 32 + 4 * FRAME_COUNT;

        for( auto _ : _state )
        {
            // 32 + 4 * 300 = 1232 bytes are skipped. Each block read then leaves the stream at the
            // next block, so the 300 blocks are read in order without further seeks.
            stream->seek( firstBlock );

            for( std::uint32_t f = 0; f != FRAME_COUNT; ++f )
            {
                if( Helper::loadStreamArchiveInplace( provider, stream, archivator, texture.data(), static_cast<std::uint32_t>(texture.size()) ) == false )
                {
                    throw std::runtime_error( "video block" );
                }
            }

            benchmark::DoNotOptimize( texture.data() );
        }

        _state.SetItemsProcessed( _state.iterations() * FRAME_COUNT );
    }
}

BENCHMARK( BM_MovieFramePackArchiveBlock )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_MovieFramePackLoad )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_VideoArchiveBlocks300Frames )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_VideoDecode300Frames )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
