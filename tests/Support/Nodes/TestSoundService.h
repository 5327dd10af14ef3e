#pragma once

#include "Interface/Sound/SoundServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tavik
{
    // "SoundService" that plays nothing: it keeps each source's state as the sound service
    // does (a stop or pause of a playing source tells its listener, a release does not), writes
    // down every call on a source ("play 1", "setVolume 1 0.5"), and lets the test end a sound.
    class TestSoundService
        : public ServiceBase<SoundServiceInterface>
    {
    public:
        // Registered with the test provider on first use.
        static TestSoundService * get();

        // Drops every source, the calls and the refusals; ids count from 1 again.
        void reset();

        // The calls since the last take.
        std::vector<std::string> take();

        // A playing source that is not looping runs out, as the service's tick finds it.
        void runOut( std::uint32_t _emitterId );

        struct Source
        {
            SoundListenerInterface * listener = nullptr;
            bool playing = false;
            bool paused = false;
            bool loop = false;
            float volume = 1.f;
            float position = 0.f;
            bool stream = false;
        };

        const Source * source( std::uint32_t _emitterId ) const;

    public:
        bool refuseBuffer = false;
        bool refuseSource = false;
        bool refusePlay = false;
        bool refuseVolume = false;
        float length = 1000.f;

    public:
        bool initialize( bool _silent, bool _supportStream ) override;
        void finalize() override;
        void tick( float _timing ) override;
        bool supportStreamSound() const override;
        void addSoundVolumeProvider( SoundVolumeProviderInterface * _provider ) override;
        bool removeSoundVolumeProvider( SoundVolumeProviderInterface * _provider ) override;
        void onTurnStream( bool _turn ) override;
        void onTurnSound( bool _turn ) override;
        void updateVolume() override;
        std::uint32_t createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer, std::uint32_t _type, bool _isStream ) override;
        SoundBufferInterfacePtr createSoundBufferFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path, const tessel::const_string & _codecType, bool _isStream ) override;
        void setSoundVolume( const tessel::const_string & _name, float _volume ) override;
        float getSoundVolume( const tessel::const_string & _name ) const override;
        void setCommonVolume( const tessel::const_string & _name, float _volume ) override;
        float getCommonVolume( const tessel::const_string & _name ) const override;
        void setMusicVolume( const tessel::const_string & _name, float _volume ) override;
        float getMusicVolume( const tessel::const_string & _name ) const override;
        void setVoiceVolume( const tessel::const_string & _name, float _volume ) override;
        float getVoiceVolume( const tessel::const_string & _name ) const override;
        bool setVolume( std::uint32_t _emitterId, float _volume ) override;
        float getVolume( std::uint32_t _emitterId ) override;
        bool releaseSoundSource( std::uint32_t _emitterId ) override;
        bool validSoundSource( std::uint32_t _emitterId ) const override;
        void setSourceListener( std::uint32_t _emitterId, SoundListenerInterface * _listener ) override;
        bool play( std::uint32_t _emitterId ) override;
        bool pause( std::uint32_t _emitterId ) override;
        bool stop( std::uint32_t _emitterId ) override;
        void setLoop( std::uint32_t _emitterId, bool _looped ) override;
        bool getLoop( std::uint32_t _emitterId ) const override;
        float getLengthMs( std::uint32_t _emitterId ) const override;
        bool setPosMs( std::uint32_t _emitterId, float _pos ) override;
        float getPosMs( std::uint32_t _emitterId ) override;
        void mute( bool _mute ) override;
        bool isMute() const override;
        bool isSilent() const override;

    private:
        Source * find_( std::uint32_t _emitterId );
        void write_( const std::string & _line );

    private:
        std::map<std::uint32_t, Source> m_sources;
        std::uint32_t m_enumerator = 0;
        std::vector<std::string> m_calls;
    };
}
