// Video files from a game's paks through VideoDecoderGVF, driven as the video node does: the
// header and frame table, then frames read one after another, each decoded into a buffer of
// the frame's texture size, and seeks before, inside and past the video.

#include "Codecs/VideoDecoderGVF/VideoDecoderGVF.h"

#include "Support/ImageDecoderFuzz.h"

#include "Interface/Codec/VideoCodecInterface.h"

#include "Foundation/TextureHelper.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    using namespace Tavik;

    ServiceProviderInterface * provider = codecFuzzProviderLZ4();

    ImageDecoderFuzzRun run;
    DecoderInterfacePtr decoder = preparedFuzzDecoder<VideoDecoderGVF>( provider, _data, _size, run );

    if( decoder == nullptr )
    {
        return 0;
    }

    VideoDecoderInterface * video = static_cast<VideoDecoderInterface *>(decoder.get());
    const VideoCodecDataInfo * info = static_cast<const VideoCodecDataInfo *>(video->getCodecDataInfo());

    if( info->frameWidth > 4096 || info->frameHeight > 4096 )
    {
        return 0;
    }

    // The extra pitch byte skews the size asked, as a caller with a wrong size would.
    const std::uint32_t size = Helper::getTextureMemorySize( info->frameWidth, info->frameHeight, 3, 1, info->format ) + (run.extraPitch & 1);
    std::vector<std::uint8_t> buffer( size );

    float timing = 0.f;
    for( int frame = 0; frame != 64; ++frame )
    {
        video->setPitch( size );
        video->decode( buffer.data(), buffer.size() );

        if( video->readNextFrame( timing ) != VDRS_SUCCESS )
        {
            break;
        }
    }

    const float seeks[] = {-1.f, static_cast<float>(run.extraPitch) * info->frameTiming, info->duration, std::numeric_limits<float>::max()};

    for( float seek : seeks )
    {
        video->seek( seek );
        video->decode( buffer.data(), buffer.size() );
        video->readNextFrame( timing );
    }

    return 0;
}
