/*
 * Declares the whole-sound OpenAL buffer: load fills one buffer id taken from the sound system,
 * and the playback calls act on whatever source id they are given.
 */
#pragma once

#include "System/OALSoundSystem/OALSoundBufferBase.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class OALSoundSystem;

    // The whole sound decoded into one OpenAL buffer.
    class OALSoundBuffer
        : public OALSoundBufferBase
    {
    public:
        OALSoundBuffer();
        ~OALSoundBuffer() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider, OALSoundSystem * _soundSystem );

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

    protected:
        // After alSourceStop: waits for the source to settle, then leaves it empty and rewound.
        void detachStopped_( std::uint32_t _sourceId );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        // Hands out and takes back buffer ids; initialize must set it before load, and before
        // destroying a loaded buffer.
        OALSoundSystem * m_soundSystem;

        // Zero until load obtains an id; the destructor returns a nonzero id to m_soundSystem.
        std::uint32_t m_bufferId;
    };

    typedef tessel::intrusive_ptr<OALSoundBuffer> OALSoundBufferPtr;
}
