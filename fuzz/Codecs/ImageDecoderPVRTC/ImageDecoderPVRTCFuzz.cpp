// PVR files from a game's paks through ImageDecoderPVRTC: the header, then every level or the rows
// with the channels, flags and pitch the input chooses, then again after a rewind.

#include "Codecs/ImageDecoderPVRTC/ImageDecoderPVRTC.h"

#include "Support/ImageDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    return Tavik::fuzzImageDecoder<ImageDecoderPVRTC>( _data, _size );
}
