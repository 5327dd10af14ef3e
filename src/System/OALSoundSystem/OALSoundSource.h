/*
 * Declares the OpenAL-backed sound source that the OpenAL sound system hands out from its pool. It
 * is initialized with the service provider and sound system, given a head mode and a buffer, and
 * then driven through play, pause, stop and position calls.
 */
#pragma once

#include "Interface/Sound/SoundSourceInterface.h"

#include "System/OALSoundSystem/OALSoundBufferBase.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class OALSoundSystem;

    // An OpenAL source exists only while the source plays or is paused.
    class OALSoundSource
        : public SoundSourceInterface
    {
    public:
        OALSoundSource();
        ~OALSoundSource() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider, OALSoundSystem * _soundSystem );
        // Affects only sources set up after the call, because setupSource_ reads it at play.
        void setHeadMode( bool _headMode );

    public:
        bool play() override;
        void pause() override;
        void stop() override;
        bool isPlaying() const override;

    public:
        void setVolume( float _volume ) override;
        float getVolume() const override;

        void setLoop( bool _loop ) override;
        bool getLoop() const override;

    public:
        float getLengthMs() const override;
        float getPosMs() override;
        bool setPosMs( float _posMs ) override;

    public:
        void setSoundBuffer( const SoundBufferInterfacePtr & _soundBuffer ) override;
        const SoundBufferInterfacePtr & getSoundBuffer() const override;

    public:
        bool isPaused() const noexcept
        {
            return m_paused;
        }

    private:
        void setupSource_();
        void releaseSource_();

    protected:
        ServiceProviderInterface * m_serviceProvider;
        OALSoundSystem * m_soundSystem;

        float m_volume;
        // 0 means no OpenAL source is held.
        std::uint32_t m_sourceId;
        // Milliseconds: the start position for the next fresh play, or the position saved by
        // pause.
        float m_timing;

        SoundBufferInterfacePtr m_soundBuffer;

        bool m_headMode;
        bool m_playing;
        // Never true together with m_playing.
        bool m_paused;
        bool m_loop;
    };

    typedef tessel::intrusive_ptr<OALSoundSource> OALSoundSourcePtr;
}
