/*
 * Runs a sound source with no audio. play takes an id from the silent sound system and starts the
 * buffer's clock at m_timing. pause saves the clock position into m_timing and stops the clock,
 * and stop clears m_timing. Only m_playing tracks state, so a paused source and a stopped one
 * differ only in m_timing, and the next play continues from whatever m_timing holds.
 */
#include "System/SilentSoundSystem/SilentSoundSource.h"

#include "System/SilentSoundSystem/SilentSoundBuffer.h"
#include "System/SilentSoundSystem/SilentSoundSystem.h"

namespace Tavik
{
    namespace
    {
        SilentSoundBuffer * silentBuffer( const SoundBufferInterfacePtr & _buffer )
        {
            return static_cast<SilentSoundBuffer *>(_buffer.get());
        }
    }

    SilentSoundSource::SilentSoundSource()
        : m_headMode( true )
        , m_playing( false )
        , m_volume( 1.f )
        , m_loop( false )
        , m_sourceId( 0 )
        , m_timing( 0.f )
        , m_soundSystem( nullptr )
    {
    }

    // stop also resets m_timing when the source is not playing, and the buffer reference is
    // dropped afterwards.
    SilentSoundSource::~SilentSoundSource()
    {
        this->stop();

        m_soundBuffer = nullptr;
    }

    void SilentSoundSource::initialize( SilentSoundSystem * _soundSystem, bool _headMode )
    {
        m_soundSystem = _soundSystem;
        m_headMode = _headMode;
    }

    // Unlike the OpenAL source, a second play while already playing returns false.
    bool SilentSoundSource::play()
    {
        if( m_playing == true || m_soundBuffer == nullptr )
        {
            return false;
        }

        m_sourceId = m_soundSystem->genSourceId();

        if( m_sourceId == 0 )
        {
            return false;
        }

        // The buffer's clock is back-dated by m_timing, so a paused source continues where it left
        // off.
        silentBuffer( m_soundBuffer )->play( m_sourceId, m_loop, m_timing );

        m_playing = true;

        return true;
    }

    void SilentSoundSource::pause()
    {
        if( m_playing == false || m_soundBuffer == nullptr )
        {
            return;
        }

        m_playing = false;

        if( m_sourceId != 0 )
        {
            // The position is read before the clock is stopped, because stop makes getTimePos
            // return 0.
            m_timing = silentBuffer( m_soundBuffer )->getTimePos( m_sourceId );

            silentBuffer( m_soundBuffer )->stop( m_sourceId );
            m_soundSystem->releaseSourceId( m_sourceId );
        }
    }

    void SilentSoundSource::stop()
    {
        if( m_playing == false )
        {
            // A paused source forgets its saved position too.
            m_timing = 0.f;

            return;
        }

        m_playing = false;

        if( m_sourceId != 0 )
        {
            silentBuffer( m_soundBuffer )->stop( m_sourceId );
            m_soundSystem->releaseSourceId( m_sourceId );
        }

        m_timing = 0.f;
    }

    bool SilentSoundSource::isPlaying() const
    {
        return m_playing;
    }

    void SilentSoundSource::setVolume( float _volume )
    {
        m_volume = _volume;
    }

    float SilentSoundSource::getVolume() const
    {
        return m_volume;
    }

    void SilentSoundSource::setLoop( bool _loop )
    {
        m_loop = _loop;
    }

    bool SilentSoundSource::getLoop() const
    {
        return m_loop;
    }

    float SilentSoundSource::getLengthMs() const
    {
        if( m_soundBuffer == nullptr )
        {
            return 0.f;
        }

        return silentBuffer( m_soundBuffer )->getTimeTotal();
    }

    float SilentSoundSource::getPosMs()
    {
        if( m_soundBuffer == nullptr )
        {
            return 0.f;
        }

        // Paused: the saved position; stopped: 0, or the start position set for the next play.
        if( m_playing == false )
        {
            return m_timing;
        }

        return silentBuffer( m_soundBuffer )->getTimePos( m_sourceId );
    }

    // While playing, the clock restarts at the new position through stop and play. Because stop
    // zeroes m_timing, the value is set between the two calls. No range check is made. Example:
    // playing at 800 ms, setPosMs(200) makes getPosMs read about 200 right after.
    bool SilentSoundSource::setPosMs( float _posMs )
    {
        if( m_playing == true )
        {
            this->stop();

            m_timing = _posMs;

            this->play();
        }
        else
        {
            m_timing = _posMs;
        }

        return true;
    }

    // Only a playing source is stopped, so a paused one keeps its saved m_timing for the new
    // buffer.
    void SilentSoundSource::setSoundBuffer( const SoundBufferInterfacePtr & _soundBuffer )
    {
        if( m_playing == true )
        {
            this->stop();
        }

        m_soundBuffer = _soundBuffer;
    }

    const SoundBufferInterfacePtr & SilentSoundSource::getSoundBuffer() const
    {
        return m_soundBuffer;
    }
}
