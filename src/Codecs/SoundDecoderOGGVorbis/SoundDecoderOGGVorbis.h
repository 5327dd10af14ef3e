#pragma once

#include "Codecs/Codec/SoundDecoder.h"

#include <vorbis/vorbisfile.h>

namespace Tavik
{
    // Ogg Vorbis through vorbisfile, reading the engine stream through callbacks. Two
    // channels only.
    class SoundDecoderOGGVorbis
        : public SoundDecoder
    {
    public:
        SoundDecoderOGGVorbis();
        ~SoundDecoderOGGVorbis() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    public:
        bool seek( float _timing ) override;
        float tell() override;

    protected:
        bool _prepareData() override;
        bool _rewind() override;
        void _finalize() override;

    private:
        int open_();
        void clear_();

    protected:
        OggVorbis_File m_oggVorbisFile;

        // Whether m_oggVorbisFile holds an open decoder that ov_clear must free.
        bool m_open;
    };
}
