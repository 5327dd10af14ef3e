#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // Sound files made at test time: WAV by hand from its byte layout, Ogg Vorbis through
    // libvorbisenc.
    class SoundFileWriter
    {
    public:
        struct Wav
        {
            std::uint16_t audioFormat = 1;
            std::uint16_t channels = 2;
            std::uint32_t sampleRate = 44100;
            std::uint16_t bitsPerSample = 16;

            // Bytes of the fmt chunk; 16 for plain PCM. Larger ones are padded with zeros.
            std::uint32_t formatSize = 16;

            // Chunks between "fmt " and "data", each written as given (id, bytes), padded to
            // an even size.
            std::vector<std::pair<std::string, std::string>> chunksBeforeData;

            std::string data;

            // Written as the data chunk's size when set, whatever data holds.
            std::int64_t declaredDataSize = -1;

            // Chunks after "data".
            std::string trailer;
        };

        static std::string wav( const Wav & _wav );

        // Interleaved 16-bit samples of a sine on every channel.
        static std::string pcm16( float _hz, std::uint32_t _frames, std::uint32_t _channels, std::uint32_t _rate, std::int16_t _amplitude = 8000 );

        // The same sine as unsigned 8-bit samples.
        static std::string pcm8( float _hz, std::uint32_t _frames, std::uint32_t _channels, std::uint32_t _rate );

        // An Ogg Vorbis file of a sine, at quality 0.4.
        static std::string oggVorbis( float _hz, std::uint32_t _frames, std::uint32_t _channels, std::uint32_t _rate );
    };
}
