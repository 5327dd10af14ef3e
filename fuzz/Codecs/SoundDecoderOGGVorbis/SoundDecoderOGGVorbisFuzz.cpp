// The Ogg Vorbis decoder, its stream callbacks and vorbisfile over any bytes.

#include "Support/SoundDecoderFuzz.h"

#include "Codecs/SoundDecoderOGGVorbis/SoundDecoderOGGVorbis.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    Tavik::fuzzSoundDecoder<Tavik::SoundDecoderOGGVorbis>( _data, _size, "oggSound" );

    return 0;
}
