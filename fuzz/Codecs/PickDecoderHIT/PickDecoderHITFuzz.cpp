// Hit-mask files from a game's paks through PickDecoderHIT, as the hit-mask resource reads
// them: the header, then the mip buffer into a buffer of mipSize bytes (or one byte less when
// the first input byte is odd).

#include "Codecs/PickDecoderHIT/PickDecoderHIT.h"

#include "Support/ImageDecoderFuzz.h"

#include "Interface/Codec/PickCodecInterface.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    using namespace Tavik;

    ServiceProviderInterface * provider = codecFuzzProviderLZ4();

    ImageDecoderFuzzRun run;
    DecoderInterfacePtr decoder = preparedFuzzDecoder<PickDecoderHIT>( provider, _data, _size, run );

    if( decoder == nullptr )
    {
        return 0;
    }

    const PickCodecDataInfo * info = static_cast<const PickCodecDataInfo *>(decoder->getCodecDataInfo());

    // The block reader bounds mipSize by the file; the cap only keeps runs quick.
    if( info->mipSize > (1u << 24) )
    {
        return 0;
    }

    std::vector<std::uint8_t> buffer( info->mipSize - (run.exposeMemory == true && info->mipSize != 0 ? 1 : 0) );
    decoder->decode( buffer.data(), buffer.size() );

    return 0;
}
