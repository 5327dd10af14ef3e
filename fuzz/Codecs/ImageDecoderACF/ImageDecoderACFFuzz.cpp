// Alpha image files from a game's paks through ImageDecoderACF: the header, then every level
// into a buffer of the level's rows at a pitch the input widens, the size the input skews.

#include "Codecs/ImageDecoderACF/ImageDecoderACF.h"

#include "Support/ImageDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    using namespace Tavik;

    ServiceProviderInterface * provider = codecFuzzProviderLZ4();

    ImageDecoderFuzzRun run;
    DecoderInterfacePtr decoder = preparedFuzzDecoder<ImageDecoderACF>( provider, _data, _size, run );

    if( decoder == nullptr )
    {
        return 0;
    }

    const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>(decoder->getCodecDataInfo());

    if( info->width > 4096 || info->height > 4096 )
    {
        return 0;
    }

    const std::uint32_t levels = info->mipmaps < 16 ? info->mipmaps : 16;

    for( std::uint32_t level = 0; level != levels; ++level )
    {
        const std::uint32_t width = info->width >> level;
        const std::uint32_t height = info->height >> level;
        const std::uint32_t pitch = width + (run.extraPitch >> 1);

        ImageCodecOptions options;
        options.pitch = pitch != 0 ? pitch : 1;
        options.channels = 1;

        if( decoder->setOptions( &options ) == false )
        {
            return 0;
        }

        const std::size_t size = static_cast<std::size_t>(options.pitch) * height - ((run.extraPitch & 1) != 0 && height != 0 ? 1 : 0);

        std::vector<std::uint8_t> buffer( size );
        decoder->decode( buffer.data(), buffer.size() );
    }

    return 0;
}
