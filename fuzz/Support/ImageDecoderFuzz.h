#pragma once

// What the image decoder fuzz programs share: the provider with the cache service the decoders
// borrow buffers from, and one run of a decoder over a file the way the texture manager
// drives it. The input is: a mode byte (bit 0: the stream exposes its memory; bits 1-2: the
// channels wanted, 1, 3, 4 or 4; bits 3-4: the flags, none, read alpha, write alpha or both),
// a byte of extra pitch, then the file.

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/Codec/ImageCodecHelper.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Codec/ImageCodecInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stream/MemoryInput.h"

#include "Support/FuzzServices.h"

#include <cstdlib>
#include <vector>

namespace Tavik
{
    // A file stream as the file service gives it: its bytes are not exposed.
    class FuzzFileInput
        : public MemoryInput
    {
    public:
        bool memory( void ** _data, std::uint32_t * _size ) override
        {
            (void)_data;
            (void)_size;

            return false;
        }
    };

    // The tests' provider with "CacheService" for the program's run.
    inline ServiceProviderInterface * codecFuzzProvider()
    {
        static CacheServiceInterface * cacheService = TestServices::get().cacheService();
        (void)cacheService;

        return fuzzProvider();
    }

    // codecFuzzProvider with "ArchiveService" and the "lz4" archivator of its plug-in, for the
    // engine's own files. The plug-in is kept for the run.
    inline ServiceProviderInterface * codecFuzzProviderLZ4()
    {
        struct Archives
        {
            Archives()
            {
                ServiceProviderInterface * provider = codecFuzzProvider();

                TestServices::get().add<ArchiveServiceInterface>( &serviceCreateArchiveService );

                if( initPluginLZ4( &lz4 ) == false || lz4->initialize( provider ) == false )
                {
                    std::abort();
                }
            }

            PluginInterface * lz4 = nullptr;
        };

        static Archives archives;

        return fuzzProvider();
    }

    struct ImageDecoderFuzzRun
    {
        bool exposeMemory;
        std::uint32_t channels;
        std::uint32_t flags;
        std::uint32_t extraPitch;
        std::vector<std::uint8_t> file;
    };

    inline ImageDecoderFuzzRun takeImageDecoderFuzzRun( FuzzInput & _input )
    {
        static const std::uint32_t channels[] = {1, 3, 4, 4};
        static const std::uint32_t flags[] = {0, DF_READ_ALPHA_ONLY, DF_WRITE_ALPHA_ONLY, DF_READ_ALPHA_ONLY | DF_WRITE_ALPHA_ONLY};

        ImageDecoderFuzzRun run;
        const std::uint8_t mode = _input.byte();
        run.exposeMemory = (mode & 1) != 0;
        run.channels = channels[(mode >> 1) & 3];
        run.flags = flags[(mode >> 3) & 3];
        run.extraPitch = _input.byte();
        run.file.assign( _input.data(), _input.data() + _input.size() );

        return run;
    }

    inline InputStreamInterfacePtr makeFuzzStream( const ImageDecoderFuzzRun & _run )
    {
        MemoryInput * input = _run.exposeMemory == true
            ? static_cast<MemoryInput *>(new FactorableUnique<MemoryInput>())
            : static_cast<MemoryInput *>(new FactorableUnique<FuzzFileInput>());
        input->setMemory( _run.file.data(), static_cast<std::uint32_t>(_run.file.size()) );

        return InputStreamInterfacePtr( input );
    }

    // Decodes every level into buffers of exactly the size asked; the sanitizers catch any
    // byte written or read outside them. Then once more after a rewind.
    inline void decodeImageLevels( const DecoderInterfacePtr & _decoder, const ImageDecoderFuzzRun & _run )
    {
        const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>(_decoder->getCodecDataInfo());

        // Sizes a texture could have; larger ones only cost the run its memory.
        if( info->width == 0 || info->height == 0 || info->width > 4096 || info->height > 4096
            || static_cast<std::uint64_t>(info->width) * info->height > (1u << 22) )
        {
            return;
        }

        for( int pass = 0; pass != 2; ++pass )
        {
            if( info->format != PF_UNKNOWN )
            {
                const std::uint32_t levels = info->mipmaps < 16 ? info->mipmaps : 16;

                for( std::uint32_t level = 0; level != levels; ++level )
                {
                    const std::uint32_t width = (info->width >> level) != 0 ? info->width >> level : 1;
                    const std::uint32_t height = (info->height >> level) != 0 ? info->height >> level : 1;
                    const std::uint64_t size = Helper::getCompressedMipmapsSize( info->format, width, height, 1 );

                    std::vector<std::uint8_t> levelBuffer( static_cast<std::size_t>(size) );
                    _decoder->decode( levelBuffer.data(), levelBuffer.size() );
                }
            }
            else
            {
                const std::uint32_t pitch = info->width * _run.channels + _run.extraPitch;

                ImageCodecOptions options;
                options.flags = _run.flags;
                options.pitch = pitch;
                options.channels = _run.channels;

                if( _decoder->setOptions( &options ) == true )
                {
                    std::vector<std::uint8_t> buffer( static_cast<std::size_t>(pitch) * info->height );
                    _decoder->decode( buffer.data(), buffer.size() );
                }
            }

            if( _decoder->rewind() == false )
            {
                return;
            }
        }
    }

    // A decoder of T prepared with the file of the input, _run taking the mode and pitch; null
    // when the file is refused.
    template<class T>
    DecoderInterfacePtr preparedFuzzDecoder( ServiceProviderInterface * _provider, const std::uint8_t * _data, std::size_t _size, ImageDecoderFuzzRun & _run )
    {
        static DecoderFactoryInterfacePtr factory( new DecoderFactory<T>( _provider, tessel::const_string() ) );

        FuzzInput input( _data, _size );
        _run = takeImageDecoderFuzzRun( input );

        DecoderInterfacePtr decoder = factory->createDecoder();

        if( decoder->initialize() == false || decoder->prepareData( makeFuzzStream( _run ) ) == false )
        {
            return nullptr;
        }

        return decoder;
    }

    template<class T>
    int fuzzImageDecoder( const std::uint8_t * _data, std::size_t _size )
    {
        ServiceProviderInterface * provider = codecFuzzProvider();

        static DecoderFactoryInterfacePtr factory( new DecoderFactory<T>( provider, tessel::const_string() ) );

        FuzzInput input( _data, _size );
        const ImageDecoderFuzzRun run = takeImageDecoderFuzzRun( input );

        DecoderInterfacePtr decoder = factory->createDecoder();

        if( decoder->initialize() == false || decoder->prepareData( makeFuzzStream( run ) ) == false )
        {
            return 0;
        }

        decodeImageLevels( decoder, run );

        return 0;
    }
}
