#pragma once

#include "System/OALSoundSystem/OALSoundBuffer.h"

#include <atomic>
#include <cstdint>

namespace Tavik
{
    // Plays a sound from its decoder through two OpenAL buffers: while one plays, the other is
    // refilled with the next chunk on the streaming thread and queued behind it.
    class OALSoundBufferStream
        : public OALSoundBuffer
    {
    public:
        // A quarter of a second of 16-bit stereo at 44,100 Hz.
        static constexpr std::uint32_t CHUNK_SIZE = 44100;
        static constexpr std::uint32_t BUFFER_COUNT = 2;

    public:
        OALSoundBufferStream();
        ~OALSoundBufferStream() override;

    public:
        bool update() override;
        bool rewind() override;

    public:
        bool load( const SoundDecoderInterfacePtr & _decoder ) override;

        bool play( std::uint32_t _sourceId, bool _loop, float _pos ) override;
        bool resume( std::uint32_t _sourceId ) override;
        bool pause( std::uint32_t _sourceId ) override;
        void stop( std::uint32_t _sourceId ) override;

        bool setTimePos( std::uint32_t _sourceId, float _pos ) const override;
        bool getTimePos( std::uint32_t _sourceId, float & _pos ) const override;

    private:
        bool fillBuffer_( std::uint32_t _bufferId, std::uint32_t & _bytes );
        void unqueueBuffers_( std::int32_t _param );

    protected:
        std::uint32_t m_bufferIds[BUFFER_COUNT];

        SoundDecoderInterfacePtr m_decoder;

        std::uint32_t m_sourceId;
        bool m_looped;

        // Cleared by pause and stop on the main thread, read by update on the streaming thread.
        std::atomic<bool> m_updating;
    };

    typedef tessel::intrusive_ptr<OALSoundBufferStream> OALSoundBufferStreamPtr;
}
