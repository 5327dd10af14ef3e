// Decoding a 2048 x 2048 RGBA PNG and a 2048 x 2048 JPEG through the codec service against
// calling libpng and libjpeg on the same bytes, into the same B, G, R, A rows.

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"

#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Codec/ImageCodecInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"
#include "Interface/Thread/ThreadSystemInterface.h"

#include "Platform/WindowsLayer/VistaWindowsLayer.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Log/LogEngine.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/ServiceProvider/ServiceProvider.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace Tavik;

namespace
{
    // Builds one engine for the whole process with the stringize, thread, cache and codec services
    // plus the image codec plugin. It encodes one generated picture once as PNG with libpng and
    // once as JPEG with libjpeg. Each file is then decoded two ways into a buffer of four bytes
    // per pixel: through a codec service decoder reading a memory stream, and by calling the
    // library directly. The encoded files are function statics obtained before each timed loop, so
    // encoding is never timed.
    constexpr std::uint32_t IMAGE_SIZE = 2048;
    // Row stride in bytes for four channels is 2048 * 4 = 8192. A full buffer is 8192 * 2048 = 16
    // MiB.
    constexpr std::uint32_t IMAGE_PITCH = IMAGE_SIZE * 4;

    // The services an image load goes through; made once for the program.
    struct Engine
    {
        ServiceProvider provider;
        LogEngine log;
        VistaWindowsLayer windowsLayer;
        PluginInterface * plugin = nullptr;

        // Creates a service with the given factory function and registers it under its interface
        // name. Either failure throws with that name, so construction stops at the first service
        // that cannot be set up.
        template<class T, class Create>
        T * add( Create _create )
        {
            T * service = nullptr;
            if( _create( &service ) == false || provider.registerService( T::getStaticServiceName(), service ) == false )
            {
                throw std::runtime_error( T::getStaticServiceName() );
            }

            return service;
        }

        // The plugin's initialize receives the provider only after every service above has been
        // registered and initialized.
        Engine()
        {
            provider.registerService( LogServiceInterface::getStaticServiceName(), &log );
            provider.registerService( "WindowsLayerService", &windowsLayer );

            this->add<StringizeServiceInterface>( &serviceCreateStringizeService );
            this->add<ThreadSystemInterface>( &serviceCreateThreadSystem )->initialize();
            this->add<ThreadServiceInterface>( &serviceCreateThreadService )->initialize( 16 );
            this->add<CacheServiceInterface>( &serviceCreateCacheService )->initialize();
            this->add<CodecServiceInterface>( &serviceCreateCodecService )->initialize();

            initPluginImageCodec( &plugin );
            plugin->initialize( &provider );
        }
    };

    Engine & s_engine()
    {
        // Built on first use and never deleted, so every benchmark shares the same services.
        static Engine * engine = new Engine();

        return *engine;
    }

    // A picture with smooth areas and noise, R, G, B, A by pixel.
    std::vector<std::uint8_t> s_picture( std::uint32_t _channels )
    {
        // The pixels are tightly packed with no row padding: 2048 * 2048 * _channels bytes, which
        // is 12 MiB for three channels and 16 MiB for four.
        std::vector<std::uint8_t> pixels( static_cast<std::size_t>(IMAGE_SIZE) * IMAGE_SIZE * _channels );
        std::uint32_t seed = 7;

        for( std::uint32_t y = 0; y != IMAGE_SIZE; ++y )
        {
            for( std::uint32_t x = 0; x != IMAGE_SIZE; ++x )
            {
                // A linear congruential step. Bits 16 to 19 give noise from 0 to 15, so
                // neighbouring pixels differ slightly instead of forming flat areas.
                seed = seed * 1103515245 + 12345;
                const std::uint8_t noise = static_cast<std::uint8_t>((seed >> 16) & 15);

                std::uint8_t * p = pixels.data() + (static_cast<std::size_t>(y) * IMAGE_SIZE + x) * _channels;
                // x / 8 runs from 0 to 255 across a row, and the uint8 cast wraps any sum above
                // 255. For example, x = 2040 with noise 15 gives 270, which wraps to 14.
                p[0] = static_cast<std::uint8_t>(x / 8 + noise);
                p[1] = static_cast<std::uint8_t>(y / 8 + noise);
                p[2] = static_cast<std::uint8_t>((x + y) / 16);

                if( _channels == 4 )
                {
                    // For coordinates below 2048, (x ^ y) / 16 stays within 0 to 127, so alpha
                    // ranges from 128 to 255.
                    p[3] = static_cast<std::uint8_t>(255 - (x ^ y) / 16);
                }
            }
        }

        return pixels;
    }

    // libpng write callback. The io pointer is the std::string given to png_set_write_fn, and each
    // chunk of encoded output is appended to it.
    void s_pngWrite( png_structp _png, png_bytep _data, png_size_t _size )
    {
        static_cast<std::string *>(png_get_io_ptr( _png ))->append( reinterpret_cast<const char *>(_data), _size );
    }

    // The first call runs the lambda and encodes the four-channel picture as an 8-bit,
    // non-interlaced RGBA PNG. Static initialization runs the lambda once, and later calls return
    // the same string.
    const std::string & s_pngFile()
    {
        static const std::string file = []()
        {
            const std::vector<std::uint8_t> pixels = s_picture( 4 );

            std::string out;
            png_structp png = png_create_write_struct( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
            png_infop info = png_create_info_struct( png );
            png_set_write_fn( png, &out, &s_pngWrite, nullptr );
            png_set_IHDR( png, info, IMAGE_SIZE, IMAGE_SIZE, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
            png_write_info( png, info );

            for( std::uint32_t y = 0; y != IMAGE_SIZE; ++y )
            {
                // Rows are fed top to bottom, each 2048 * 4 bytes from the packed pixel vector.
                png_write_row( png, pixels.data() + static_cast<std::size_t>(y) * IMAGE_SIZE * 4 );
            }

            png_write_end( png, info );
            png_destroy_write_struct( &png, &info );

            return out;
        }();

        return file;
    }

    // Encodes the three-channel picture as an RGB JPEG at quality 90, once, on the first call.
    const std::string & s_jpegFile()
    {
        static const std::string file = []()
        {
            const std::vector<std::uint8_t> pixels = s_picture( 3 );

            jpeg_compress_struct cinfo;
            jpeg_error_mgr error;
            cinfo.err = jpeg_std_error( &error );
            jpeg_create_compress( &cinfo );

            unsigned char * memory = nullptr;
            unsigned long size = 0;
            // jpeg_mem_dest allocates the output memory itself and stores the final pointer and
            // size when compression finishes. That is why memory and size are read only after
            // jpeg_finish_compress.
            jpeg_mem_dest( &cinfo, &memory, &size );

            cinfo.image_width = IMAGE_SIZE;
            cinfo.image_height = IMAGE_SIZE;
            cinfo.input_components = 3;
            cinfo.in_color_space = JCS_RGB;
            // jpeg_set_defaults reads in_color_space, so the size, components and colour space
            // must be set before it.
            jpeg_set_defaults( &cinfo );
            jpeg_set_quality( &cinfo, 90, TRUE );
            jpeg_start_compress( &cinfo, TRUE );

            while( cinfo.next_scanline < cinfo.image_height )
            {
                // next_scanline advances with each written row, so it indexes the next 2048 * 3
                // byte row. The const_cast is needed because JSAMPROW is a non-const pointer type.
                JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<std::size_t>(cinfo.next_scanline) * IMAGE_SIZE * 3);
                jpeg_write_scanlines( &cinfo, &row, 1 );
            }

            jpeg_finish_compress( &cinfo );
            jpeg_destroy_compress( &cinfo );

            std::string out( reinterpret_cast<const char *>(memory), size );
            std::free( memory );

            return out;
        }();

        return file;
    }

    // A file the way the texture manager gets it: a decoder by codec type, a stream, the rows.
    void s_throughCodecService( benchmark::State & _state, const char * _type, const std::string & _file )
    {
        Engine & engine = s_engine();
        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( &engine.provider );
        // The codec type name is interned once, outside the timed loop.
        const tessel::const_string type = Helper::stringizeString( &engine.provider, _type, std::strlen( _type ) );

        std::vector<std::uint8_t> buffer( static_cast<std::size_t>(IMAGE_PITCH) * IMAGE_SIZE );

        // The file as a memory stream, as a pak entry arrives.
        MemoryInput * input = new FactorableUnique<MemoryInput>();
        input->setMemory( _file.data(), static_cast<std::uint32_t>(_file.size()) );
        InputStreamInterfacePtr stream( input );

        for( auto _ : _state )
        {
            // The one stream is rewound on every pass so prepareData starts at the file's first
            // byte.
            stream->seek( 0 );

            // A new decoder is created in each iteration, so creating it, preparing it, setting
            // its options and decoding are all timed together.
            DecoderInterfacePtr decoder = codecService->createDecoder( type );

            // These options request rows of 8192 bytes with four bytes per pixel, the same layout
            // the direct benchmarks write.
            ImageCodecOptions options;
            options.pitch = IMAGE_PITCH;
            options.channels = 4;

            // The steps run in order, and the first to fail skips the benchmark: a null decoder, a
            // failed prepare or option set, or a decode that returns 0.
            if( decoder == nullptr || decoder->prepareData( stream ) == false || decoder->setOptions( &options ) == false
                || decoder->decode( buffer.data(), buffer.size() ) == 0 )
            {
                _state.SkipWithError( "decode" );
                return;
            }

            benchmark::DoNotOptimize( buffer.data() );
        }

        _state.SetBytesProcessed( static_cast<std::int64_t>(_state.iterations()) * static_cast<std::int64_t>(buffer.size()) );
    }

    void BM_PngThroughCodecService( benchmark::State & _state )
    {
        s_throughCodecService( _state, "pngImage", s_pngFile() );
    }

    void BM_JpegThroughCodecService( benchmark::State & _state )
    {
        s_throughCodecService( _state, "jpegImage", s_jpegFile() );
    }

    // Read cursor for libpng over an in-memory file: the file and the offset of the next unread
    // byte.
    struct PngSource
    {
        const std::string * file;
        std::size_t position;
    };

    // libpng read callback. It copies the next _size bytes and advances position. A request past
    // the end calls png_error, which long-jumps to the setjmp in s_pngDirect instead of returning.
    void s_pngRead( png_structp _png, png_bytep _data, png_size_t _size )
    {
        PngSource * source = static_cast<PngSource *>(png_get_io_ptr( _png ));

        if( source->position + _size > source->file->size() )
        {
            png_error( _png, "end of file" );
        }

        std::memcpy( _data, source->file->data() + source->position, _size );
        source->position += _size;
    }

    // Decodes the PNG into _buffer with rows IMAGE_PITCH apart, so _buffer must hold IMAGE_PITCH
    // times the image height. png_set_bgr swaps red and blue, giving B, G, R, A order.
    bool s_pngDirect( const std::string & _file, std::uint8_t * _buffer )
    {
        PngSource source{&_file, 0};

        png_structp png = png_create_read_struct( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
        png_infop info = png_create_info_struct( png );

        // This setjmp must run before any libpng call that can raise an error. A nonzero return
        // means png_error jumped back here, so the structures are freed and false is returned.
        if( setjmp( png_jmpbuf( png ) ) != 0 )
        {
            png_destroy_read_struct( &png, &info, nullptr );
            return false;
        }

        png_set_read_fn( png, &source, &s_pngRead );
        png_read_info( png, info );
        png_set_bgr( png );
        // Applies the requested BGR transform to the decoder state before any row is read.
        png_read_update_info( png, info );

        const png_uint_32 height = png_get_image_height( png, info );
        for( png_uint_32 y = 0; y != height; ++y )
        {
            // Each row is written straight to its place in the buffer, so no separate array of row
            // pointers is needed.
            png_read_row( png, _buffer + static_cast<std::size_t>(y) * IMAGE_PITCH, nullptr );
        }

        png_read_end( png, nullptr );
        png_destroy_read_struct( &png, &info, nullptr );

        return true;
    }

    void BM_PngDirectLibpng( benchmark::State & _state )
    {
        const std::string & file = s_pngFile();
        std::vector<std::uint8_t> buffer( static_cast<std::size_t>(IMAGE_PITCH) * IMAGE_SIZE );

        for( auto _ : _state )
        {
            if( s_pngDirect( file, buffer.data() ) == false )
            {
                _state.SkipWithError( "decode" );
                return;
            }

            benchmark::DoNotOptimize( buffer.data() );
        }

        _state.SetBytesProcessed( static_cast<std::int64_t>(_state.iterations()) * static_cast<std::int64_t>(buffer.size()) );
    }

    void BM_JpegDirectLibjpeg( benchmark::State & _state )
    {
        const std::string & file = s_jpegFile();
        std::vector<std::uint8_t> buffer( static_cast<std::size_t>(IMAGE_PITCH) * IMAGE_SIZE );

        for( auto _ : _state )
        {
            // The decompressor is created and destroyed in every iteration, so its setup is timed
            // along with the decode, as in the codec service run.
            jpeg_decompress_struct cinfo;
            jpeg_error_mgr error;
            cinfo.err = jpeg_std_error( &error );
            jpeg_create_decompress( &cinfo );
            jpeg_mem_src( &cinfo, reinterpret_cast<const unsigned char *>(file.data()), file.size() );
            jpeg_read_header( &cinfo, TRUE );
            // JCS_EXT_BGRA is a libjpeg-turbo output colour space that expands RGB to four bytes
            // per pixel in B, G, R, A order. It has to be set after jpeg_read_header and before
            // jpeg_start_decompress.
            cinfo.out_color_space = JCS_EXT_BGRA;
            jpeg_start_decompress( &cinfo );

            while( cinfo.output_scanline < cinfo.output_height )
            {
                // output_scanline counts the rows already read, so it gives the position of the
                // next row at an 8192-byte pitch.
                JSAMPROW row = buffer.data() + static_cast<std::size_t>(cinfo.output_scanline) * IMAGE_PITCH;
                jpeg_read_scanlines( &cinfo, &row, 1 );
            }

            jpeg_finish_decompress( &cinfo );
            jpeg_destroy_decompress( &cinfo );

            benchmark::DoNotOptimize( buffer.data() );
        }

        _state.SetBytesProcessed( static_cast<std::int64_t>(_state.iterations()) * static_cast<std::int64_t>(buffer.size()) );
    }
}

BENCHMARK( BM_PngDirectLibpng )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_PngThroughCodecService )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_JpegDirectLibjpeg )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_JpegThroughCodecService )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
