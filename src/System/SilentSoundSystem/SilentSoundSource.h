/*
 * Declares the sound source of the silent sound system, which follows the same play, pause, stop,
 * volume, loop and position contract with no output. createSoundSource initializes it and then
 * sets its buffer.
 */
#pragma once

#include "Interface/Sound/SoundSourceInterface.h"

#include <cstdint>

namespace Tavik
{
    class SilentSoundSystem;

    // Starts, reports positions and lengths, and stops, as a heard source would.
    class SilentSoundSource
        : public SoundSourceInterface
    {
    public:
        SilentSoundSource();
        ~SilentSoundSource() override;

    public:
        void initialize( SilentSoundSystem * _soundSystem, bool _headMode );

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
        // The id from the latest play; pause and stop leave it in place.
        std::uint32_t getSourceId() const noexcept
        {
            return m_sourceId;
        }

    protected:
        bool m_headMode;
        bool m_playing;
        // Only stored and returned, as nothing is heard.
        float m_volume;
        bool m_loop;
        std::uint32_t m_sourceId;

        // The start position set by setPosMs, or the position saved by pause.
        float m_timing;

        SoundBufferInterfacePtr m_soundBuffer;
        SilentSoundSystem * m_soundSystem;
    };

    typedef tessel::intrusive_ptr<SilentSoundSource> SilentSoundSourcePtr;
}
