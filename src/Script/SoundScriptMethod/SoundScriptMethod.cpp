/*
 * Carries out each script sound function on services fetched from the provider at every call: the
 * sound service for sources and volume factors, the resource service for sound resources, the
 * music player for playlists and the player service for fades. When a service is missing, setters
 * do nothing and getters return false, 0 or an empty string. play_ makes a source from a
 * resource's buffer, attaches a self-deleting listener that takes over the resource reference and
 * the buffer, and starts it. fade_ takes a callback and an interpolating affector from the pools
 * and adds them to the player's affectorable, which drives setMusicFadeVolume. The volume
 * functions use the Consts key c_Generic, while fades use c_Fade, so a fade sets a different entry
 * from musicSetVolume.
 */
#include "Script/SoundScriptMethod/SoundScriptMethod.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Sound/AmplifierInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"

#include "Resources/ResourceSound/ResourceSound.h"

#include "Scene/Affectorable/Affectorable.h"

#include "Kernel/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    // Each pool hands out objects through createObject, and fade_ draws one of each per fade.
    SoundScriptMethod::SoundScriptMethod( ServiceProviderInterface * _serviceProvider )
        : m_factoryMusicAffectorCallback( new FactorableUnique<FactoryPool<MusicAffectorCallback, 4>>() )
        , m_factoryAffectorFade( new FactorableUnique<FactoryPool<TAffectorFade, 4>>() )
        , m_serviceProvider( _serviceProvider )
    {
    }

    SoundScriptMethod::~SoundScriptMethod()
    {
    }

    namespace
    {
        SoundServiceInterface * s_sound( ServiceProviderInterface * _serviceProvider )
        {
            return Helper::getService<SoundServiceInterface>( _serviceProvider );
        }

        // Looked up at each call: the music player comes and goes with its plug-in.
        AmplifierInterface * s_amplifier( ServiceProviderInterface * _serviceProvider )
        {
            // This is a plain lookup by name, so the result is null while the music player is
            // absent.
            return static_cast<AmplifierInterface *>(_serviceProvider->getService( AmplifierInterface::getStaticServiceName() ));
        }

        const tessel::const_string & s_generic( ServiceProviderInterface * _serviceProvider )
        {
            // Static so that the reference returned stays valid after the call.
            static const tessel::const_string s_none;

            Consts * consts = Helper::getService<Consts>( _serviceProvider );

            // A reference into Consts is returned, so no string is copied here.
            return consts != nullptr ? consts->c_Generic : s_none;
        }
    }

    bool SoundScriptMethod::s_hasSound( const tessel::const_string & _name )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = nullptr;

        // hasResource fills resource; a resource of another kind still gives false below.
        if( resourceService == nullptr || resourceService->hasResource( _name, &resource ) == false )
        {
            return false;
        }

        return dynamic_cast<ResourceSound *>(resource) != nullptr;
    }

    bool SoundScriptMethod::s_isMute()
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        return soundService != nullptr && soundService->isMute();
    }

    bool SoundScriptMethod::s_isSilent()
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        return soundService != nullptr && soundService->isSilent();
    }

    void SoundScriptMethod::s_soundMute( bool _mute )
    {
        if( SoundServiceInterface * soundService = s_sound( m_serviceProvider ); soundService != nullptr )
        {
            soundService->mute( _mute );
        }
    }

    void SoundScriptMethod::s_commonSetVolume( float _volume )
    {
        if( SoundServiceInterface * soundService = s_sound( m_serviceProvider ); soundService != nullptr )
        {
            soundService->setCommonVolume( s_generic( m_serviceProvider ), _volume );
        }
    }

    float SoundScriptMethod::s_commonGetVolume()
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        return soundService != nullptr ? soundService->getCommonVolume( s_generic( m_serviceProvider ) ) : 0.f;
    }

    std::uint32_t SoundScriptMethod::play_( const tessel::const_string & _name, std::uint32_t _category, bool _loop, PyObject * _callback, bool _hasPosition, float _position, const char * _function )
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        // getResource runs only when both services exist, so soundService is non-null from here
        // on. The reference it returns must be decremented on every failure path.
        ResourceReference * reference = (resourceService != nullptr && soundService != nullptr) ? resourceService->getResource( _name ) : nullptr;

        ResourceSound * resource = dynamic_cast<ResourceSound *>(reference);

        if( resource == nullptr )
        {
            // A resource of the wrong kind is still released.
            if( reference != nullptr )
            {
                reference->decrementReference();
            }

            LOGGER_ERROR( m_serviceProvider )("%s: can't get resource '%s'", _function, _name.c_str());

            return 0;
        }

        SoundBufferInterfacePtr buffer = resource->createSoundBuffer();

        // A null buffer skips source creation. Otherwise id 0 from createSoundSource means
        // failure. _category is 0 for sounds and 2 for voices.
        std::uint32_t id = buffer != nullptr ? soundService->createSoundSource( true, buffer, _category, resource->isStreamable() ) : 0;

        if( id == 0 )
        {
            // The local buffer pointer is dropped when it leaves scope.
            resource->decrementReference();

            LOGGER_ERROR( m_serviceProvider )("%s: can't get resource '%s'", _function, _name.c_str());

            return 0;
        }

        soundService->setLoop( id, _loop );

        // Each new source starts at the resource's default volume, not at any earlier per-source
        // value.
        float volume = resource->getDefaultVolume();

        if( soundService->setVolume( id, volume ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptWrapper::createSoundSource invalid %s setSourceVolume %f", _name.c_str(), (double)volume);

            // The source is let go with the resource: nothing is left behind.
            soundService->releaseSoundSource( id );
            resource->decrementReference();

            LOGGER_ERROR( m_serviceProvider )("%s: can't get resource '%s'", _function, _name.c_str());

            return 0;
        }

        // From here the listener owns the resource reference and its own copy of the buffer. Its
        // destructor releases the resource.
        MySoundNodeListenerInterface * listener = new MySoundNodeListenerInterface( m_serviceProvider, resource, buffer, _callback );
        soundService->setSourceListener( id, listener );
        // Only the listener's copy of the buffer stays held.
        buffer = nullptr;

        bool failed = false;

        // A position is set only on request, and play is tried only when that succeeded. For
        // example, a failed setPosMs never reaches play.
        if( _hasPosition == true && soundService->setPosMs( id, _position ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("soundPlayFromPosition: set pos '%s' '%f'", _name.c_str(), (double)_position);

            failed = true;
        }
        else if( soundService->play( id ) == false )
        {
            if( _hasPosition == true )
            {
                LOGGER_ERROR( m_serviceProvider )("soundPlayFromPosition: play '%s' '%f'", _name.c_str(), (double)_position);
            }
            else
            {
                LOGGER_ERROR( m_serviceProvider )("%s: invalid play '%s'", _function, _name.c_str());
            }

            failed = true;
        }

        if( failed == true )
        {
            // A source that never played goes with its listener, which lets the resource go.
            soundService->setSourceListener( id, nullptr );
            // The listener is detached first, then the source is released. The listener is deleted
            // here because onSoundStop, which would delete it, will not run.
            soundService->releaseSoundSource( id );
            delete listener;

            return 0;
        }

        // This id is what scripts pass to soundStop, soundSourceSetVolume and the position
        // functions.
        return id;
    }

    std::uint32_t SoundScriptMethod::s_soundPlay( const tessel::const_string & _name, bool _loop, PyObject * _callback )
    {
        return this->play_( _name, 0, _loop, _callback, false, 0.f, "soundPlay" );
    }

    std::uint32_t SoundScriptMethod::s_soundPlayFromPosition( const tessel::const_string & _name, float _position, bool _loop, PyObject * _callback )
    {
        return this->play_( _name, 0, _loop, _callback, true, _position, "soundPlayFromPosition" );
    }

    void SoundScriptMethod::s_soundStop( std::uint32_t _id )
    {
        if( SoundServiceInterface * soundService = s_sound( m_serviceProvider ); soundService != nullptr )
        {
            soundService->stop( _id );
        }
    }

    void SoundScriptMethod::s_soundSourceSetVolume( std::uint32_t _id, float _volume )
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        if( soundService == nullptr || soundService->setVolume( _id, _volume ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundScriptWrapper::s_soundSourceSetVolume invalid source volume %d", _id);
        }
    }

    float SoundScriptMethod::s_soundSourceGetVolume( std::uint32_t _id )
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        // 0 stands both for "no service" and for a source at zero volume.
        return soundService != nullptr ? soundService->getVolume( _id ) : 0.f;
    }

    void SoundScriptMethod::s_soundSetVolume( float _volume )
    {
        if( SoundServiceInterface * soundService = s_sound( m_serviceProvider ); soundService != nullptr )
        {
            soundService->setSoundVolume( s_generic( m_serviceProvider ), _volume );
        }
    }

    float SoundScriptMethod::s_soundGetVolume()
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        return soundService != nullptr ? soundService->getSoundVolume( s_generic( m_serviceProvider ) ) : 0.f;
    }

    float SoundScriptMethod::s_soundGetPosition( std::uint32_t _id )
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        return soundService != nullptr ? soundService->getPosMs( _id ) : 0.f;
    }

    void SoundScriptMethod::s_soundSetPosition( std::uint32_t _id, float _position )
    {
        if( SoundServiceInterface * soundService = s_sound( m_serviceProvider ); soundService != nullptr )
        {
            // The result of setPosMs is not reported to the script.
            soundService->setPosMs( _id, _position );
        }
    }

    void SoundScriptMethod::s_musicSetVolume( float _volume )
    {
        if( SoundServiceInterface * soundService = s_sound( m_serviceProvider ); soundService != nullptr )
        {
            soundService->setMusicVolume( s_generic( m_serviceProvider ), _volume );
        }
    }

    float SoundScriptMethod::s_musicGetVolume()
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        return soundService != nullptr ? soundService->getMusicVolume( s_generic( m_serviceProvider ) ) : 0.f;
    }

    void SoundScriptMethod::s_musicPlayTrack( const tessel::const_string & _playlist, std::uint32_t _index, float _position, bool _loop )
    {
        if( AmplifierInterface * amplifier = s_amplifier( m_serviceProvider ); amplifier != nullptr )
        {
            amplifier->playTrack( _playlist, _index, _position, _loop );
        }
    }

    std::uint32_t SoundScriptMethod::s_musicGetNumTracks()
    {
        AmplifierInterface * amplifier = s_amplifier( m_serviceProvider );

        return amplifier != nullptr ? amplifier->getNumTracks() : 0U;
    }

    void SoundScriptMethod::s_musicStop()
    {
        if( AmplifierInterface * amplifier = s_amplifier( m_serviceProvider ); amplifier != nullptr )
        {
            amplifier->stop();
        }
    }

    bool SoundScriptMethod::s_musicPause()
    {
        AmplifierInterface * amplifier = s_amplifier( m_serviceProvider );

        return amplifier != nullptr && amplifier->pause();
    }

    bool SoundScriptMethod::s_musicResume()
    {
        AmplifierInterface * amplifier = s_amplifier( m_serviceProvider );

        return amplifier != nullptr && amplifier->resume();
    }

    bool SoundScriptMethod::s_musicShuffle( const tessel::const_string & _playlist )
    {
        AmplifierInterface * amplifier = s_amplifier( m_serviceProvider );

        return amplifier != nullptr && amplifier->shuffle( _playlist );
    }

    tessel::const_string SoundScriptMethod::s_musicGetPlaying()
    {
        AmplifierInterface * amplifier = s_amplifier( m_serviceProvider );

        // An empty string means no player or no playlist.
        return amplifier != nullptr ? amplifier->getCurrentPlaylistName() : tessel::const_string();
    }

    std::uint32_t SoundScriptMethod::s_musicGetPlayingTrackIndex()
    {
        AmplifierInterface * amplifier = s_amplifier( m_serviceProvider );

        return amplifier != nullptr ? amplifier->getCurrentTrack() : 0U;
    }

    float SoundScriptMethod::s_musicGetPosMs()
    {
        AmplifierInterface * amplifier = s_amplifier( m_serviceProvider );

        return amplifier != nullptr ? amplifier->getPosMs() : 0.f;
    }

    void SoundScriptMethod::s_musicSetPosMs( float _position )
    {
        if( AmplifierInterface * amplifier = s_amplifier( m_serviceProvider ); amplifier != nullptr )
        {
            amplifier->setPosMs( _position );
        }
    }

    // The fade affector calls this with each interpolated value. Without Consts the value is
    // dropped.
    void SoundScriptMethod::setMusicFadeVolume( float _volume )
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        if( soundService != nullptr && consts != nullptr )
        {
            soundService->setMusicVolume( consts->c_Fade, _volume );
        }
    }

    std::uint32_t SoundScriptMethod::fade_( float _time, float _from, float _to, PyObject * _callback )
    {
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( m_serviceProvider );

        Affectorable * affectorable = playerService != nullptr ? playerService->getAffectorable() : nullptr;

        // Without a player or affectorable, nothing is taken from the pools and 0 is returned.
        if( affectorable == nullptr )
        {
            return 0;
        }

        // The pools hold exactly these types, so static_cast is enough.
        MusicAffectorCallback * callback = static_cast<MusicAffectorCallback *>(m_factoryMusicAffectorCallback->createObject());
        callback->initialize( m_serviceProvider, _callback );

        TAffectorFade * affector = static_cast<TAffectorFade *>(m_factoryAffectorFade->createObject());
        // The callback goes to the affector, whose end calls onAffectorEnd on it.
        affector->initialize( m_serviceProvider, callback, AFFECTOR_POSITION );
        // Every interpolated value goes to setMusicFadeVolume on this one shared object.
        affector->setAffectorMember( this, &SoundScriptMethod::setMusicFadeVolume );

        // Shorter than 0.00001 s the fade does not run: the next update sets the end value.
        affector->getInterpolator().start( _from, _to, _time );

        return affectorable->addAffector( affector );
    }

    std::uint32_t SoundScriptMethod::s_musicFadeIn( float _time, PyObject * _callback )
    {
        // The interpolation runs from 1 to 0 over _time.
        return this->fade_( _time, 1.f, 0.f, _callback );
    }

    std::uint32_t SoundScriptMethod::s_musicFadeOut( float _time, PyObject * _callback )
    {
        // The interpolation runs from 0 to 1 over _time.
        return this->fade_( _time, 0.f, 1.f, _callback );
    }

    std::uint32_t SoundScriptMethod::s_voicePlay( const tessel::const_string & _name, bool _loop, PyObject * _callback )
    {
        return this->play_( _name, 2, _loop, _callback, false, 0.f, "voicePlay" );
    }

    void SoundScriptMethod::s_voiceStop( std::uint32_t _id )
    {
        // Voice ids are plain source ids, so stopping one is the same as stopping a sound.
        this->s_soundStop( _id );
    }

    void SoundScriptMethod::s_voiceSetVolume( float _volume )
    {
        if( SoundServiceInterface * soundService = s_sound( m_serviceProvider ); soundService != nullptr )
        {
            soundService->setVoiceVolume( s_generic( m_serviceProvider ), _volume );
        }
    }

    float SoundScriptMethod::s_voiceGetVolume()
    {
        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        return soundService != nullptr ? soundService->getVoiceVolume( s_generic( m_serviceProvider ) ) : 0.f;
    }

    SoundScriptMethod::MySoundNodeListenerInterface::MySoundNodeListenerInterface( ServiceProviderInterface * _serviceProvider, ResourceSound * _resource, const SoundBufferInterfacePtr & _buffer, PyObject * _callable )
        : m_serviceProvider( _serviceProvider )
        , m_resource( _resource )
        , m_buffer( _buffer )
        , m_callable( _callable )
    {
    }

    SoundScriptMethod::MySoundNodeListenerInterface::~MySoundNodeListenerInterface()
    {
        // play_ always passes a resource, so this release pairs with the getResource reference.
        if( m_resource != nullptr )
        {
            m_resource->decrementReference();
        }
    }

    void SoundScriptMethod::MySoundNodeListenerInterface::onSoundPause( std::uint32_t _id )
    {
        (void)_id;
    }

    // Order matters: the script callback first, then the source release, then self-deletion.
    // Nothing may touch this object after delete.
    void SoundScriptMethod::MySoundNodeListenerInterface::onSoundStop( std::uint32_t _id )
    {
        PyObject * callable = m_callable.get();

        // PyCallable_Check leaves out None and anything else that is not callable. The callable
        // gets the id as an int.
        if( callable != nullptr && PyCallable_Check( callable ) == 1 )
        {
            m_callable.call( "(i)", (int)_id );
        }

        SoundServiceInterface * soundService = s_sound( m_serviceProvider );

        if( soundService != nullptr && soundService->releaseSoundSource( _id ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEmitter::_release %s emitter invalid release sound %d", m_resource->getName().c_str(), _id);
        }

        // The destructor releases the resource, and the buffer and callable members go with the
        // object.
        delete this;
    }

    SoundScriptMethod::MusicAffectorCallback::MusicAffectorCallback()
        : m_serviceProvider( nullptr )
    {
    }

    SoundScriptMethod::MusicAffectorCallback::~MusicAffectorCallback()
    {
    }

    void SoundScriptMethod::MusicAffectorCallback::initialize( ServiceProviderInterface * _serviceProvider, PyObject * _callable )
    {
        m_serviceProvider = _serviceProvider;
        m_callable.set( _callable );
    }

    void SoundScriptMethod::MusicAffectorCallback::onAffectorEnd( std::uint32_t _id, bool _isEnd )
    {
        PyObject * callable = m_callable.get();

        // None is skipped. Any other object is invoked with (id, isEnd) through the script
        // service, without a callability check.
        if( callable != nullptr && callable != Py_None )
        {
            ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

            if( scriptService != nullptr )
            {
                scriptService->invokeCallable( scriptobject( callable ), "(iO)", (int)_id, _isEnd == true ? Py_True : Py_False );
            }
        }

        // The callable is dropped so it is not held once the fade has ended.
        m_callable.reset();

        // This ends the callback after its single notification, so each fade's callback is used
        // once.
        this->destroy();
    }
}
