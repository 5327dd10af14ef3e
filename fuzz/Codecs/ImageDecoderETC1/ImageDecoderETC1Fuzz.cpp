// PKM files from a game's paks through ImageDecoderETC1: the header, then every level or the rows
// with the channels, flags and pitch the input chooses, then again after a rewind.

#include "Codecs/ImageDecoderETC1/ImageDecoderETC1.h"

#include "Support/ImageDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    return Tavik::fuzzImageDecoder<ImageDecoderETC1>( _data, _size );
}
