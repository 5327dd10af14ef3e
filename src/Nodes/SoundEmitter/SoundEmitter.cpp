/*
 * Connects a scene node to one source of the sound service. Compile takes the resource reference,
 * gets a buffer from the resource, creates a source with this node as its listener, then applies
 * the loop flag and the resource's default volume. Release undoes those steps in the reverse
 * order. The Animatable hooks pass play, stop, loop, timing and volume on to the source; stop and
 * end both silence it and raise the sound-end event, with false for stop and true for end. While
 * m_sourceId is 0 the calls that would reach the source refuse, store or do nothing.
 */
#include "Nodes/SoundEmitter/SoundEmitter.h"

#include "Resources/ResourceSound/ResourceSound.h"

#include "Interface/Sound/SoundServiceInterface.h"

#include "Kernel/Eventable/EventId.h"
#include "Kernel/Eventable/EventRaise.h"
#include "Kernel/Log/Logger.h"
#include "Foundation/Math/equal.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        // The sound-effect volume category.
        constexpr std::uint32_t s_categorySound = 0;
    }

    // A source id of 0 means no source exists; the volume starts at full until a compile replaces
    // it.
    SoundEmitter::SoundEmitter()
        : m_sourceId( 0 )
        , m_onSoundPauseEvent( false )
        , m_onSoundEndEvent( false )
        , m_volume( 1.f )
    {
    }

    SoundEmitter::~SoundEmitter()
    {
        m_soundBuffer = nullptr;
    }

    void SoundEmitter::setResourceSound( ResourceSound * _resourceSound )
    {
        // set gives back the old resource's reference before storing the new one and returns false
        // for the resource already held, so only a real change recompiles.
        if( m_resourceSound.set( _resourceSound ) == false )
        {
            return;
        }

        this->recompile();
    }

    SoundServiceInterface * SoundEmitter::getSoundService_() const
    {
        // May return null; every caller here checks it before use.
        return Helper::getService<SoundServiceInterface>( m_serviceProvider );
    }

    bool SoundEmitter::_activate()
    {
        return Node::_activate();
    }

    void SoundEmitter::_deactivate()
    {
        Node::_deactivate();
    }

    void SoundEmitter::_setEventListener( ScriptObject * _kwds )
    {
        Node::_setEventListener( _kwds );

        // registerEvent records in each flag whether the script gave a handler; onSoundPause reads
        // its flag before raising.
        this->registerEvent( EVENT_SOUND_PAUSE, getEventScriptName( EVENT_SOUND_PAUSE ), _kwds, &m_onSoundPauseEvent );
        this->registerEvent( EVENT_SOUND_END, getEventScriptName( EVENT_SOUND_END ), _kwds, &m_onSoundEndEvent );
    }

    bool SoundEmitter::_play( float _time )
    {
        (void)_time;

        // Plays only while active and compiled; the start time is not used.
        if( m_active == false || m_sourceId == 0 )
        {
            return false;
        }

        SoundServiceInterface * soundService = this->getSoundService_();

        // A missing service is logged the same way as a play the service refuses.
        if( soundService == nullptr || soundService->play( m_sourceId ) == false )
        {
            ResourceSound * resource = m_resourceSound.get();

            LOGGER_ERROR( m_serviceProvider )("SoundEmitter::_play %s invalid play [%d] resource %s"
                , m_name.c_str()
                , m_sourceId
                , resource != nullptr ? resource->getName().c_str() : ""
                );

            return false;
        }

        return true;
    }

    bool SoundEmitter::_restart( float _time, std::uint32_t _playId )
    {
        (void)_time;
        (void)_playId;

        // Restarts are refused whatever the arguments.
        return false;
    }

    void SoundEmitter::raiseSoundEnd_( std::uint32_t _playId, bool _ended )
    {
        // The play id goes out as a signed 32-bit value, so an id above 2147483647 arrives
        // negative, for example 3000000000 becomes -1294967296.
        Helper::raiseEvent( m_serviceProvider, this, this, EVENT_SOUND_END, "(OiO)", static_cast<std::int32_t>(_playId), _ended );
    }

    void SoundEmitter::_stop( std::uint32_t _playId )
    {
        // The source is silenced before the event, so a handler that plays again starts from a
        // stopped source.
        this->stopSource_();

        this->raiseSoundEnd_( _playId, false );
    }

    void SoundEmitter::_end( std::uint32_t _playId )
    {
        this->stopSource_();

        this->raiseSoundEnd_( _playId, true );
    }

    bool SoundEmitter::_interrupt( std::uint32_t _playId )
    {
        (void)_playId;

        return false;
    }

    void SoundEmitter::_setTiming( float _timing )
    {
        if( m_active == false || m_sourceId == 0 )
        {
            return;
        }

        SoundServiceInterface * soundService = this->getSoundService_();

        if( soundService == nullptr )
        {
            return;
        }

        // The position is clamped to the sound's length: with a length of 2000 ms a timing of 2500
        // seeks to 2000. A smaller or negative timing passes through unchanged.
        float length = soundService->getLengthMs( m_sourceId );

        soundService->setPosMs( m_sourceId, std::min( _timing, length ) );
    }

    void SoundEmitter::_setLoop( bool _value )
    {
        // Without a source nothing is sent; _compile later applies the stored m_loop to the new
        // source.
        if( m_sourceId == 0 )
        {
            return;
        }

        SoundServiceInterface * soundService = this->getSoundService_();

        if( soundService != nullptr )
        {
            soundService->setLoop( m_sourceId, _value );
        }
    }

    void SoundEmitter::_setVolume( float _volume )
    {
        // Values that equal_f treats as equal change nothing and send nothing to the service.
        if( mt::equal_f( m_volume, _volume ) == true )
        {
            return;
        }

        m_volume = _volume;

        // Without a source the value is only stored, and a later _compile overwrites it with the
        // resource's default volume.
        if( m_sourceId == 0 )
        {
            return;
        }

        this->applyVolume_();
    }

    void SoundEmitter::applyVolume_()
    {
        SoundServiceInterface * soundService = this->getSoundService_();

        // A missing service falls through to the same error log as a refused volume.
        if( soundService != nullptr && soundService->setVolume( m_sourceId, m_volume ) == true )
        {
            return;
        }

        ResourceSound * resource = m_resourceSound.get();

        LOGGER_ERROR( m_serviceProvider )("SoundEmitter::setVolume invalid %s:%d %f"
            , resource != nullptr ? resource->getName().c_str() : ""
            , m_sourceId
            , static_cast<double>(m_volume)
            );
    }

    void SoundEmitter::stopSource_()
    {
        // A node without a source has nothing to stop.
        if( m_sourceId == 0 )
        {
            return;
        }

        SoundServiceInterface * soundService = this->getSoundService_();

        if( soundService != nullptr )
        {
            soundService->stop( m_sourceId );
        }
    }

    float SoundEmitter::_getVolume() const
    {
        return m_volume;
    }

    void SoundEmitter::onSoundPause( std::uint32_t _emitterId )
    {
        (void)_emitterId;

        // Raised only when a pause handler was registered through _setEventListener.
        if( m_onSoundPauseEvent == false )
        {
            return;
        }

        Helper::raiseEvent( m_serviceProvider, this, this, EVENT_SOUND_PAUSE, "(O)" );
    }

    void SoundEmitter::onSoundStop( std::uint32_t _emitterId )
    {
        (void)_emitterId;

        // Still playing: the sound ran out. A stop of our own has ended the play already.
        Animatable::end();
    }

    void SoundEmitter::releaseBuffer_()
    {
        // Makes the call harmless after a failed compile or a second release.
        if( m_soundBuffer == nullptr )
        {
            return;
        }

        ResourceSound * resource = m_resourceSound.get();

        if( resource != nullptr )
        {
            // The buffer goes back to the resource it came from; without a resource the pointer is
            // only dropped.
            resource->releaseSoundBuffer( m_soundBuffer );
        }

        m_soundBuffer = nullptr;
    }

    // Steps run in the order resource, reference, buffer, source, and each failure undoes the
    // steps already done, so a failed compile holds nothing.
    bool SoundEmitter::_compile()
    {
        ResourceSound * resource = m_resourceSound.get();

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEmitter::_compile: '%s' resource is null"
                , m_name.c_str()
                );

            return false;
        }

        // take returns true at once when the reference is already held, so it is taken at most
        // once.
        if( m_resourceSound.take() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEmitter::_compile: '%s' resource '%s' not compile"
                , m_name.c_str()
                , resource->getName().c_str()
                );

            return false;
        }

        m_soundBuffer = resource->getSoundBuffer();

        if( m_soundBuffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEmitter::_compile: '%s' sound buffer not create"
                , m_name.c_str()
                );

            m_resourceSound.release();

            return false;
        }

        SoundServiceInterface * soundService = this->getSoundService_();

        // A missing service is handled like a failed creation; streaming follows the resource's
        // flag.
        m_sourceId = soundService != nullptr ? soundService->createSoundSource( false, m_soundBuffer, s_categorySound, resource->isStreamable() ) : 0;

        if( m_sourceId == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEmitter::_compile: sound emitter '%s' not compiled"
                , m_name.c_str()
                );

            this->releaseBuffer_();
            m_resourceSound.release();

            return false;
        }

        // Registering the node as listener is what delivers onSoundPause and onSoundStop here.
        soundService->setSourceListener( m_sourceId, this );
        soundService->setLoop( m_sourceId, m_loop );

        // A new source plays at 1: the default volume reaches it whatever was stored before.
        m_volume = resource->getDefaultVolume();

        this->applyVolume_();

        return true;
    }

    void SoundEmitter::_release()
    {
        // Release runs in the reverse order of compile: source first, then buffer, then the
        // resource reference.
        if( m_sourceId != 0 )
        {
            SoundServiceInterface * soundService = this->getSoundService_();

            if( soundService == nullptr || soundService->releaseSoundSource( m_sourceId ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("SoundEmitter::_release %s emitter invalid release sound %d"
                    , m_name.c_str()
                    , m_sourceId
                    );
            }

            // Zeroed even when the service refused the release, so later calls treat the node as
            // having no source.
            m_sourceId = 0;
        }

        this->releaseBuffer_();

        m_resourceSound.release();
    }
}
