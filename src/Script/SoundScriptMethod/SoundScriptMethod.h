#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Scene/AffectorCallback/AffectorCallback.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateLinear.h"

#include "Interface/Sound/SoundListenerInterface.h"
#include "Interface/Sound/SoundBufferInterface.h"

#include "Foundation/Factory/Factory.h"
#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class ResourceSound;

    // The sound functions of the module "Tavik": sounds and voices played from sound resources,
    // their volumes and positions, the volume factors, mute, the playlists and the music fades. One object for
    // the rest of the run.
    class SoundScriptMethod
    {
    public:
        typedef void (SoundScriptMethod::*TSetterFloat)(float);
        typedef MemberAffectorInterpolateLinear<SoundScriptMethod, TSetterFloat, float> TAffectorFade;

    public:
        explicit SoundScriptMethod( ServiceProviderInterface * _serviceProvider );
        ~SoundScriptMethod();

        SoundScriptMethod( const SoundScriptMethod & ) = delete;
        SoundScriptMethod & operator = ( const SoundScriptMethod & ) = delete;

    public:
        bool s_hasSound( const tessel::const_string & _name );
        bool s_isMute();
        bool s_isSilent();
        void s_soundMute( bool _mute );
        void s_commonSetVolume( float _volume );
        float s_commonGetVolume();
        std::uint32_t s_soundPlay( const tessel::const_string & _name, bool _loop, PyObject * _callback );
        std::uint32_t s_soundPlayFromPosition( const tessel::const_string & _name, float _position, bool _loop, PyObject * _callback );
        void s_soundStop( std::uint32_t _id );
        void s_soundSourceSetVolume( std::uint32_t _id, float _volume );
        float s_soundSourceGetVolume( std::uint32_t _id );
        void s_soundSetVolume( float _volume );
        float s_soundGetVolume();
        float s_soundGetPosition( std::uint32_t _id );
        void s_soundSetPosition( std::uint32_t _id, float _position );
        // The playlists, through the music player; without one they do nothing and read as empty.
        void s_musicPlayTrack( const tessel::const_string & _playlist, std::uint32_t _index, float _position, bool _loop );
        std::uint32_t s_musicGetNumTracks();
        void s_musicSetVolume( float _volume );
        float s_musicGetVolume();
        void s_musicStop();
        bool s_musicPause();
        bool s_musicResume();
        bool s_musicShuffle( const tessel::const_string & _playlist );
        tessel::const_string s_musicGetPlaying();
        std::uint32_t s_musicGetPlayingTrackIndex();
        float s_musicGetPosMs();
        void s_musicSetPosMs( float _position );
        // musicFadeIn ends with the music silent, musicFadeOut with it at full volume.
        std::uint32_t s_musicFadeIn( float _time, PyObject * _callback );
        std::uint32_t s_musicFadeOut( float _time, PyObject * _callback );
        std::uint32_t s_voicePlay( const tessel::const_string & _name, bool _loop, PyObject * _callback );
        void s_voiceStop( std::uint32_t _id );
        void s_voiceSetVolume( float _volume );
        float s_voiceGetVolume();

    public:
        // The fades' member: the music factor under the key "Fade".
        void setMusicFadeVolume( float _volume );

    public:
        // Hears the end of one started sound: calls the callable with (id), then lets the
        // source, the buffer and the resource go, and deletes itself.
        class MySoundNodeListenerInterface
            : public SoundListenerInterface
        {
        public:
            MySoundNodeListenerInterface( ServiceProviderInterface * _serviceProvider, ResourceSound * _resource, const SoundBufferInterfacePtr & _buffer, PyObject * _callable );
            ~MySoundNodeListenerInterface() override;

        public:
            void onSoundPause( std::uint32_t _id ) override;
            void onSoundStop( std::uint32_t _id ) override;

        protected:
            ServiceProviderInterface * m_serviceProvider;
            ResourceSound * m_resource;
            SoundBufferInterfacePtr m_buffer;
            ScriptCallable m_callable;
        };

        // Tells the fade's callable (id, isEnd) when the fade ends.
        class MusicAffectorCallback
            : public AffectorCallback
        {
        public:
            MusicAffectorCallback();
            ~MusicAffectorCallback() override;

        public:
            void initialize( ServiceProviderInterface * _serviceProvider, PyObject * _callable );

        public:
            void onAffectorEnd( std::uint32_t _id, bool _isEnd ) override;

        protected:
            ServiceProviderInterface * m_serviceProvider;
            ScriptCallable m_callable;
        };

    protected:
        // One sound of the category started from the resource; 0, logged, when it cannot be.
        std::uint32_t play_( const tessel::const_string & _name, std::uint32_t _category, bool _loop, PyObject * _callback, bool _hasPosition, float _position, const char * _function );
        std::uint32_t fade_( float _time, float _from, float _to, PyObject * _callback );

    protected:
        FactoryPtr m_factoryMusicAffectorCallback;
        FactoryPtr m_factoryAffectorFade;

        ServiceProviderInterface * m_serviceProvider;
    };
}
