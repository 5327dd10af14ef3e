// The WAV decoder over any bytes.

#include "Support/SoundDecoderFuzz.h"

#include "Codecs/SoundDecoderWAV/SoundDecoderWAV.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    Tavik::fuzzSoundDecoder<Tavik::SoundDecoderWAV>( _data, _size, "wavSound" );

    return 0;
}
