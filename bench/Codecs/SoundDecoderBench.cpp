// Decoding a 60 s stereo Ogg Vorbis file through the engine's decoder (codec model, stream
// callbacks over an engine input stream, 44,100-byte chunks as the streamed buffer asks for
// them) against calling libvorbisfile directly over the same bytes in memory.

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/SoundDecoderOGGVorbis/SoundDecoderOGGVorbis.h"

#include "Support/Codecs/SoundFileWriter.h"
#include "Support/Codecs/TestInputStream.h"

#include <benchmark/benchmark.h>

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    // Bytes asked for per decode call on both paths. For the libvorbisfile path, which asks for
    // 16-bit samples, that is 11,025 stereo frames (44,100 / (2 channels × 2 bytes)), a quarter
    // second at 44,100 Hz.
    const std::size_t s_chunk = 44100;

    const std::string & file()
    {
        // Encoded once, on first use, and kept for the program's life, so encoding stays outside
        // every timed loop and both benchmarks decode the same bytes.
        static const std::string s_file = DovalineTest::SoundFileWriter::oggVorbis( 441.f, 60 * 44100, 2, 44100 );

        return s_file;
    }

    // Read cursor for the libvorbisfile callbacks: position is a byte offset into *data.
    struct Memory
    {
        const std::string * data;
        std::size_t position;
    };

    // fread-style read. It copies at most _size * _count bytes, clamped to what is left, and
    // returns whole items. At the end it returns 0, which the library takes as end of file.
    size_t readMemory( void * _ptr, size_t _size, size_t _count, void * _source )
    {
        Memory * memory = static_cast<Memory *>(_source);
        std::size_t bytes = std::min( _size * _count, memory->data->size() - memory->position );
        std::memcpy( _ptr, memory->data->data() + memory->position, bytes );
        memory->position += bytes;

        return bytes / _size;
    }

    // SEEK_SET counts from 0, SEEK_CUR from the cursor, and anything else from the end. With 1,000
    // bytes, SEEK_END with offset -64 puts position at 936. It reports success in every case.
    int seekMemory( void * _source, ogg_int64_t _offset, int _whence )
    {
        Memory * memory = static_cast<Memory *>(_source);
        ogg_int64_t base = _whence == SEEK_SET ? 0 : _whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory->position) : static_cast<ogg_int64_t>(memory->data->size());
        memory->position = static_cast<std::size_t>(base + _offset);

        return 0;
    }

    long tellMemory( void * _source )
    {
        return static_cast<long>(static_cast<Memory *>(_source)->position);
    }

    void BM_OggDecodeLibvorbisfile( benchmark::State & _state )
    {
        std::vector<char> chunk( s_chunk );
        std::size_t total = 0;

        for( auto _ : _state )
        {
            Memory memory{ &file(), 0 };
            // The close callback is null because Memory lives on this stack frame and needs no
            // closing.
            ov_callbacks callbacks = { &readMemory, &seekMemory, nullptr, &tellMemory };

            OggVorbis_File vf;
            // A negative result means the stream could not be opened. The loop is left at once
            // after SkipWithError.
            if( ov_open_callbacks( &memory, &vf, nullptr, 0, callbacks ) < 0 )
            {
                _state.SkipWithError( "ov_open_callbacks" );
                break;
            }

            total = 0;
            for( ;; )
            {
                std::size_t done = 0;
                // ov_read may hand back fewer bytes than asked, so it is called again until the
                // chunk is full. This matches the engine path, which fills whole chunks.
                while( done != s_chunk )
                {
                    int bitstream = 0;
                    // The arguments ask for little-endian, 2-byte, signed samples. The logical
                    // stream number written to bitstream is not used.
                    long result = ov_read( &vf, chunk.data() + done, static_cast<int>(s_chunk - done), 0, 2, 1, &bitstream );
                    // 0 (end of stream) and negative results (errors) both end the chunk early.
                    if( result <= 0 )
                    {
                        break;
                    }
                    done += static_cast<std::size_t>(result);
                }

                total += done;
                // A short chunk ends the file. If the stream holds 60 s of 44,100 Hz stereo, that
                // is 10,584,000 bytes: 240 full chunks, then a chunk of 0.
                if( done != s_chunk )
                {
                    break;
                }
            }

            // Frees the decoder state each iteration. The Memory source needs no release.
            ov_clear( &vf );
            benchmark::DoNotOptimize( total );
        }

        // The last pass's total times the iteration count, which holds only if every pass decodes
        // the same number of bytes.
        _state.SetBytesProcessed( static_cast<std::int64_t>(_state.iterations() * total) );
    }

    void BM_OggDecodeEngine( benchmark::State & _state )
    {
        // The factory is made once, outside timing. Each iteration then pays only for creating and
        // preparing a decoder.
        DecoderFactoryInterfacePtr factory( new DecoderFactory<SoundDecoderOGGVorbis>( nullptr, tessel::const_string() ) );

        std::vector<char> chunk( s_chunk );
        std::size_t total = 0;

        for( auto _ : _state )
        {
            // A fresh decoder per iteration, so its setup is timed as ov_open_callbacks is on the
            // other path.
            SoundDecoderInterfacePtr decoder( static_cast<SoundDecoderInterface *>(factory->createDecoder().get()) );

            // initialize comes before prepareData, which gets a stream over the same encoded
            // bytes. Either failing skips the benchmark.
            if( decoder->initialize() == false || decoder->prepareData( DovalineTest::testStream( file() ) ) == false )
            {
                _state.SkipWithError( "prepareData" );
                break;
            }

            total = 0;
            for( ;; )
            {
                // decode returns the bytes it wrote. A short count ends the file, as on the
                // libvorbisfile path.
                std::size_t done = decoder->decode( chunk.data(), s_chunk );
                total += done;
                if( done != s_chunk )
                {
                    break;
                }
            }

            benchmark::DoNotOptimize( total );
        }

        _state.SetBytesProcessed( static_cast<std::int64_t>(_state.iterations() * total) );
    }
}

// Milliseconds, since every iteration decodes a whole file.
BENCHMARK( BM_OggDecodeLibvorbisfile )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_OggDecodeEngine )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
