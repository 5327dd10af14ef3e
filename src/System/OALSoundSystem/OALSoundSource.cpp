/*
 * Drives one playable sound over OpenAL, holding an OpenAL source id only between a successful
 * play and the next release. Play, pause, resume and position queries are passed to the buffer,
 * which does the actual queueing. State is m_playing and m_paused, which are never both true, plus
 * m_timing, which holds the start position for the next fresh play or the position saved at pause.
 * A fresh source is taken from the sound system and configured by setupSource_ before the buffer
 * plays it. Stop, a new position set while paused, a new buffer and destruction all give the
 * source back through releaseSource_.
 */
#include "System/OALSoundSystem/OALSoundSource.h"

#include "System/OALSoundSystem/OALErrorCheck.h"
#include "System/OALSoundSystem/OALSoundSystem.h"

#include "Kernel/Log/Logger.h"

#include <AL/al.h>

#include <cmath>

namespace Tavik
{
    // Starts in head mode at full volume with no OpenAL source. initialize must run before play,
    // because play takes source ids from the sound system.
    OALSoundSource::OALSoundSource()
        : m_serviceProvider( nullptr )
        , m_soundSystem( nullptr )
        , m_volume( 1.f )
        , m_sourceId( 0 )
        , m_timing( 0.f )
        , m_headMode( true )
        , m_playing( false )
        , m_paused( false )
        , m_loop( false )
    {
    }

    OALSoundSource::~OALSoundSource()
    {
        // The source is given back before the buffer reference is dropped, because releaseSource_
        // stops playback through that buffer.
        this->releaseSource_();

        m_soundBuffer = nullptr;
    }

    void OALSoundSource::initialize( ServiceProviderInterface * _serviceProvider, OALSoundSystem * _soundSystem )
    {
        m_serviceProvider = _serviceProvider;
        m_soundSystem = _soundSystem;
    }

    void OALSoundSource::setHeadMode( bool _headMode )
    {
        m_headMode = _headMode;
    }

    // Does nothing when no source is held. The id is cleared before the buffer stops it and the
    // sound system deletes it, so m_sourceId never names a deleted source.
    void OALSoundSource::releaseSource_()
    {
        if( m_sourceId == 0 )
        {
            return;
        }

        std::uint32_t sourceId = m_sourceId;
        m_sourceId = 0;

        static_cast<OALSoundBufferBase *>(m_soundBuffer.get())->stop( sourceId );

        m_soundSystem->releaseSourceId( sourceId );
    }

    // Resets every property a reused OpenAL source could carry over. In head mode the source is
    // listener-relative at the origin with rolloff 0, so it sounds the same wherever the listener
    // is. Otherwise it is a world-positioned source at the origin with rolloff 1. Looping stays
    // off here because the loop flag is passed to the buffer's play instead.
    void OALSoundSource::setupSource_()
    {
        alSourcei( m_sourceId, AL_SOURCE_RELATIVE, m_headMode == true ? AL_TRUE : AL_FALSE );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcef( m_sourceId, AL_ROLLOFF_FACTOR, m_headMode == true ? 0.f : 1.f );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSource3f( m_sourceId, AL_DIRECTION, 0.f, 0.f, 0.f );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcei( m_sourceId, AL_LOOPING, AL_FALSE );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSource3f( m_sourceId, AL_POSITION, 0.f, 0.f, 0.f );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSource3f( m_sourceId, AL_VELOCITY, 0.f, 0.f, 0.f );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcef( m_sourceId, AL_MIN_GAIN, 0.f );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcef( m_sourceId, AL_MAX_GAIN, 1.f );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcef( m_sourceId, AL_PITCH, 1.f );
        OAL_CHECK_ERROR( m_serviceProvider );

        // Applies a volume set before play, because setVolume only touches a live source.
        alSourcef( m_sourceId, AL_GAIN, m_volume );
        OAL_CHECK_ERROR( m_serviceProvider );
    }

    // A second play while already playing returns true and changes nothing. A paused source
    // resumes on its existing OpenAL source. Otherwise a new source is taken, configured, and
    // started from m_timing with the current loop flag.
    bool OALSoundSource::play()
    {
        if( m_playing == true )
        {
            return true;
        }

        if( m_soundBuffer == nullptr )
        {
            return false;
        }

        OALSoundBufferBase * buffer = static_cast<OALSoundBufferBase *>(m_soundBuffer.get());

        if( m_paused == true )
        {
            buffer->resume( m_sourceId );
        }
        else
        {
            // genSourceId returns 0 when OpenAL fails to generate a source.
            m_sourceId = m_soundSystem->genSourceId();

            if( m_sourceId == 0 )
            {
                return false;
            }

            this->setupSource_();

            if( buffer->play( m_sourceId, m_loop, m_timing ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("OALSoundSource::play invalid buffer play %d loop %d timing %f"
                    , m_sourceId
                    , m_loop
                    , m_timing
                    );

                // No OpenAL source is kept for a source that does not play.
                this->releaseSource_();

                return false;
            }
        }

        m_playing = true;
        m_paused = false;

        return true;
    }

    // Only a playing source that holds an OpenAL id can pause. If the buffer cannot report a
    // position, m_timing keeps its earlier value.
    void OALSoundSource::pause()
    {
        if( m_playing == false || m_sourceId == 0 )
        {
            return;
        }

        OALSoundBufferBase * buffer = static_cast<OALSoundBufferBase *>(m_soundBuffer.get());

        // The position is kept for getPosMs while the OpenAL source rests.
        float pos = 0.f;
        if( buffer->getTimePos( m_sourceId, pos ) == true )
        {
            m_timing = pos;
        }

        buffer->pause( m_sourceId );

        m_playing = false;
        m_paused = true;
    }

    // Works from both the playing and the paused state. Afterwards no OpenAL source is held and
    // the next play starts at 0.
    void OALSoundSource::stop()
    {
        if( m_playing == false && m_paused == false )
        {
            return;
        }

        m_playing = false;
        m_paused = false;

        this->releaseSource_();

        m_timing = 0.f;
    }

    bool OALSoundSource::isPlaying() const
    {
        return m_playing;
    }

    void OALSoundSource::setVolume( float _volume )
    {
        m_volume = _volume;

        // A paused source keeps its OpenAL source: it resumes at the new gain.
        if( m_sourceId != 0 )
        {
            alSourcef( m_sourceId, AL_GAIN, m_volume );
        }
    }

    float OALSoundSource::getVolume() const
    {
        return m_volume;
    }

    void OALSoundSource::setLoop( bool _loop )
    {
        m_loop = _loop;
    }

    bool OALSoundSource::getLoop() const
    {
        return m_loop;
    }

    float OALSoundSource::getLengthMs() const
    {
        if( m_soundBuffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSource::getLengthMs invalid sound buffer");

            return 0.f;
        }

        return static_cast<const OALSoundBufferBase *>(m_soundBuffer.get())->getTimeTotal();
    }

    float OALSoundSource::getPosMs()
    {
        if( m_soundBuffer == nullptr )
        {
            return 0.f;
        }

        // Stopped, or paused: the position that the next play starts from.
        if( m_sourceId == 0 || m_paused == true )
        {
            return m_timing;
        }

        // Otherwise the buffer reports the live position of the held OpenAL source.
        float pos = 0.f;

        if( static_cast<const OALSoundBufferBase *>(m_soundBuffer.get())->getTimePos( m_sourceId, pos ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSource::getPosMs invalid get time pos %d (play %d)"
                , m_sourceId
                , m_playing
                );

            return 0.f;
        }

        // A source that has just started reports the position it was started at.
        if( std::fabs( pos ) < 0.0001f && std::fabs( m_timing ) > 0.0001f )
        {
            // Example: a source started at 2500 ms whose first reading is 0 returns 2500 instead.
            return m_timing;
        }

        return pos;
    }

    // Rejects only positions past the buffer's length. For a stopped or paused source, the value
    // becomes the start of the next play. In the paused case the OpenAL source is dropped so that
    // play takes the fresh-source path.
    bool OALSoundSource::setPosMs( float _posMs )
    {
        if( m_soundBuffer == nullptr )
        {
            return false;
        }

        float length = static_cast<const OALSoundBufferBase *>(m_soundBuffer.get())->getTimeTotal();

        if( _posMs > length )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSource::setPosMs pos %f total %f"
                , _posMs
                , length
                );

            return false;
        }

        // A paused source would resume where it rested: let the next play start afresh.
        if( m_paused == true )
        {
            m_paused = false;

            this->releaseSource_();
        }

        m_timing = _posMs;

        return true;
    }

    // Current playback is stopped through the old buffer first, because releaseSource_ stops the
    // source via m_soundBuffer.
    void OALSoundSource::setSoundBuffer( const SoundBufferInterfacePtr & _soundBuffer )
    {
        if( m_soundBuffer != nullptr )
        {
            this->stop();
        }

        m_soundBuffer = _soundBuffer;
    }

    const SoundBufferInterfacePtr & OALSoundSource::getSoundBuffer() const
    {
        return m_soundBuffer;
    }
}
