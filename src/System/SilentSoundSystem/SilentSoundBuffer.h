#pragma once

#include "Interface/Sound/SoundBufferInterface.h"
#include "Interface/Codec/SoundCodecInterface.h"

#include <cstdint>

namespace Tavik
{
    // Keeps a sound's description and a clock; nothing is decoded.
    class SilentSoundBuffer
        : public SoundBufferInterface
    {
    public:
        SilentSoundBuffer();
        ~SilentSoundBuffer() override;

    public:
        bool update() override;
        bool rewind() override;

    public:
        bool load( const SoundDecoderInterfacePtr & _decoder );

        // The clock runs from the given position.
        void play( std::uint32_t _sourceId, bool _loop, float _pos );
        void stop( std::uint32_t _sourceId );

        // Milliseconds since play, counted from its position; 0 when stopped.
        float getTimePos( std::uint32_t _sourceId ) const;

        float getTimeTotal() const noexcept
        {
            return m_length;
        }

        bool isStereo() const noexcept
        {
            return m_isStereo;
        }

    protected:
        float m_playTime;
        std::uint32_t m_frequency;
        std::uint32_t m_channels;
        float m_length;
        bool m_isStereo;
        bool m_loop;
        bool m_started;
    };

    typedef tessel::intrusive_ptr<SilentSoundBuffer> SilentSoundBufferPtr;
}
