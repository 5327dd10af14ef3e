// Compressed texture files from a game's paks through ImageDecoderHTF, driven as the texture
// manager does: the header, then every level into a buffer of that level's texture size.

#include "Codecs/ImageDecoderHTF/ImageDecoderHTF.h"

#include "Support/ImageDecoderFuzz.h"

#include "Foundation/TextureHelper.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    using namespace Tavik;

    ServiceProviderInterface * provider = codecFuzzProviderLZ4();

    ImageDecoderFuzzRun run;
    DecoderInterfacePtr decoder = preparedFuzzDecoder<ImageDecoderHTF>( provider, _data, _size, run );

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
        // The extra pitch byte skews the size asked, as a caller with a wrong size would.
        const std::uint32_t size = Helper::getTextureMemorySize( info->width >> level, info->height >> level, 3, 1, info->format ) + (run.extraPitch & 1);

        std::vector<std::uint8_t> buffer( size );
        decoder->decode( buffer.data(), buffer.size() );
    }

    return 0;
}
