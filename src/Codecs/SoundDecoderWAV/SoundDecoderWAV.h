#pragma once

#include "Codecs/Codec/SoundDecoder.h"

#include <cstdint>

namespace Tavik
{
    // RIFF/WAVE with 8- or 16-bit PCM samples, delivered as signed 16-bit PCM.
    class SoundDecoderWAV
        : public SoundDecoder
    {
    public:
        SoundDecoderWAV();
        ~SoundDecoderWAV() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    public:
        bool seek( float _timing ) override;
        float tell() override;

    protected:
        bool _prepareData() override;

    private:
        bool readBytes_( void * _buffer, std::uint32_t _size );

        template<class T>
        bool readValue_( T & _value )
        {
            return this->readBytes_( &_value, sizeof( T ) );
        }

    protected:
        // Where the samples start and how many bytes of them the file holds.
        std::uint32_t m_dataOffset;
        std::uint32_t m_dataSize;

        // One sample frame in the file: channels × bytes per sample.
        std::uint32_t m_frameSize;
    };
}
