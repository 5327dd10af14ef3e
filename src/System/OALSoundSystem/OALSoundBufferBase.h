#pragma once

#include "Interface/Sound/SoundBufferInterface.h"
#include "Interface/Codec/SoundCodecInterface.h"

#include <cstdint>

namespace Tavik
{
    // What a source asks of an OpenAL buffer, whole or streamed, given its OpenAL source.
    class OALSoundBufferBase
        : public SoundBufferInterface
    {
    public:
        OALSoundBufferBase();
        ~OALSoundBufferBase() override;

    public:
        virtual bool load( const SoundDecoderInterfacePtr & _decoder ) = 0;

        virtual bool play( std::uint32_t _sourceId, bool _loop, float _pos ) = 0;
        virtual bool resume( std::uint32_t _sourceId ) = 0;
        virtual bool pause( std::uint32_t _sourceId ) = 0;
        virtual void stop( std::uint32_t _sourceId ) = 0;

        virtual bool setTimePos( std::uint32_t _sourceId, float _pos ) const = 0;
        virtual bool getTimePos( std::uint32_t _sourceId, float & _pos ) const = 0;

    public:
        float getTimeTotal() const noexcept
        {
            return m_length;
        }

        bool isStereo() const noexcept
        {
            return m_isStereo;
        }

        std::int32_t getFormat() const noexcept
        {
            return m_format;
        }

    protected:
        // Polls until OpenAL reports the source no longer playing, a bounded number of times:
        // a source that errors or never settles must not hang the caller.
        static void waitSourceStopped_( std::uint32_t _sourceId );

    protected:
        std::int32_t m_format;
        std::uint32_t m_frequency;
        std::uint32_t m_channels;
        float m_length;
        bool m_isStereo;
    };

    typedef tessel::intrusive_ptr<OALSoundBufferBase> OALSoundBufferBasePtr;
}
