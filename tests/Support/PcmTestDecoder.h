/*
 * Serves 16-bit PCM bytes from memory as a sound decoder. setPcm fills the data info and resets
 * the read position. decode copies forward from that position, seek and tell convert between
 * milliseconds and byte offsets, and rewind returns to the start while counting how often it was
 * asked. tone and make build pooled, initialized decoders that already hold their samples.
 */
#pragma once

#include "Codecs/Codec/SoundDecoder.h"

#include "Foundation/Factory/FactoryPoolStore.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tavik
{
    // A sound decoder over 16-bit PCM held in memory, so that sound systems can be fed known
    // samples without a file format in between.
    class PcmTestDecoder
        : public SoundDecoder
    {
    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override
        {
            // Copies at most what remains, so once the end is reached every call returns 0.
            std::size_t left = m_bytes.size() - m_position;
            std::size_t count = _bufferSize < left ? _bufferSize : left;

            if( count != 0 )
            {
                std::memcpy( _buffer, m_bytes.data() + m_position, count );
            }

            m_position += count;

            return count;
        }

        // Counts rewinds so a test can check how often sound code restarted the data.
        bool _rewind() override
        {
            m_position = 0;
            ++m_rewindCount;

            return true;
        }

        bool seek( float _timing ) override
        {
            // _timing is in milliseconds, and the offset is rounded down to a whole sample frame
            // of channels * 2 bytes. At 44100 Hz stereo, 500 ms gives 22050 frames, so byte 88200.
            // Times past the end stop at the end.
            std::size_t frame = m_dataInfo.channels * 2;
            std::size_t position = static_cast<std::size_t>(_timing * 0.001f * m_dataInfo.frequency) * frame;

            m_position = position < m_bytes.size() ? position : m_bytes.size();

            return true;
        }

        float tell() override
        {
            // A partial frame at the end is dropped before converting: 1765 bytes of stereo at
            // 44100 Hz is 441 whole frames, so 10 ms.
            std::size_t frame = m_dataInfo.channels * 2;

            return static_cast<float>(m_position / frame) * 1000.f / static_cast<float>(m_dataInfo.frequency);
        }

    public:
        // _bytes may end in a partial sample frame; the length follows from the whole frames.
        void setPcm( std::vector<unsigned char> _bytes, std::uint32_t _channels, std::uint32_t _frequency )
        {
            m_bytes = std::move( _bytes );
            m_position = 0;

            m_dataInfo.size = static_cast<std::uint32_t>(m_bytes.size());
            m_dataInfo.frequency = _frequency;
            m_dataInfo.channels = _channels;
            m_dataInfo.bytesPerSample = 2;
            m_dataInfo.length = static_cast<float>(m_bytes.size() / (_channels * 2)) * 1000.f / static_cast<float>(_frequency);
            m_dataInfo.stereo = _channels == 2;
        }

        std::uint32_t rewindCount() const
        {
            return m_rewindCount;
        }

    public:
        // A sine of _hz at _amplitude on every channel.
        static tessel::intrusive_ptr<PcmTestDecoder> tone( float _hz, float _milliseconds, std::uint32_t _channels, std::uint32_t _frequency = 44100, std::int16_t _amplitude = 8000 )
        {
            // The frame count is truncated, never rounded up: 10 ms at 44100 Hz gives 441 frames,
            // which take 1764 bytes on two channels.
            std::uint32_t frames = static_cast<std::uint32_t>(_milliseconds * 0.001f * _frequency);

            std::vector<unsigned char> bytes( frames * _channels * 2 );

            for( std::uint32_t frame = 0; frame != frames; ++frame )
            {
                double phase = 2.0 * 3.14159265358979 * _hz * frame / _frequency;
                // Each sample is copied in the machine's byte order into every channel of its
                // frame, so all channels carry the same wave.
                std::int16_t sample = static_cast<std::int16_t>(_amplitude * std::sin( phase ));

                for( std::uint32_t channel = 0; channel != _channels; ++channel )
                {
                    std::memcpy( bytes.data() + (frame * _channels + channel) * 2, &sample, 2 );
                }
            }

            return make( std::move( bytes ), _channels, _frequency );
        }

        static tessel::intrusive_ptr<PcmTestDecoder> make( std::vector<unsigned char> _bytes, std::uint32_t _channels, std::uint32_t _frequency )
        {
            // One pool serves every call of make.
            static FactoryPoolStore<PcmTestDecoder, 8> s_pool;

            tessel::intrusive_ptr<PcmTestDecoder> decoder( s_pool.createObject() );
            decoder->initialize();
            decoder->setPcm( std::move( _bytes ), _channels, _frequency );

            return decoder;
        }

    protected:
        std::vector<unsigned char> m_bytes;
        std::size_t m_position = 0;
        std::uint32_t m_rewindCount = 0;
    };

    typedef tessel::intrusive_ptr<PcmTestDecoder> PcmTestDecoderPtr;
}
