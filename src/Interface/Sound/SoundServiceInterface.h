/*
 * Declares the service through which the game plays sounds. Callers load a buffer from a file in a
 * file group with a codec, whole or streamed, then make a source from it with a volume category.
 * After that they handle the source only through the emitter id it returned. Category volumes are
 * each set under a name, and registered volume providers learn the effective sound, music and
 * voice volumes whenever the service re-applies them.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Sound/SoundBufferInterface.h"
#include "Interface/Sound/SoundListenerInterface.h"
#include "Interface/Sound/SoundVolumeProviderInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // Volume category of a source.
    enum ESoundSourceType : std::uint32_t
    {
        // Sources take their category as a plain unsigned integer in createSoundSource, so these
        // explicit numbers are what callers pass.
        ESST_SOUND = 0,
        ESST_MUSIC = 1,
        ESST_VOICE = 2
    };

    // Plays sounds, voice and music by emitter id, with volume categories, focus and mute.
    class SoundServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "SoundService" )

    public:
        virtual bool initialize( bool _silent, bool _supportStream ) = 0;
        virtual void finalize() = 0;

    public:
        virtual void tick( float _timing ) = 0;

    public:
        virtual bool supportStreamSound() const = 0;

    public:
        // Each provider added here is told the effective sound, music and voice volumes whenever
        // the service re-applies them.
        virtual void addSoundVolumeProvider( SoundVolumeProviderInterface * _provider ) = 0;
        virtual bool removeSoundVolumeProvider( SoundVolumeProviderInterface * _provider ) = 0;

    public:
        virtual void onTurnStream( bool _turn ) = 0;
        virtual void onTurnSound( bool _turn ) = 0;

        virtual void updateVolume() = 0;

    public:
        // 0 on failure.
        virtual std::uint32_t createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer, std::uint32_t _type, bool _isStream ) = 0;

        // Null on failure.
        virtual SoundBufferInterfacePtr createSoundBufferFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path, const tessel::const_string & _codecType, bool _isStream ) = 0;

    public:
        virtual void setSoundVolume( const tessel::const_string & _name, float _volume ) = 0;
        virtual float getSoundVolume( const tessel::const_string & _name ) const = 0;

        virtual void setCommonVolume( const tessel::const_string & _name, float _volume ) = 0;
        virtual float getCommonVolume( const tessel::const_string & _name ) const = 0;

        virtual void setMusicVolume( const tessel::const_string & _name, float _volume ) = 0;
        virtual float getMusicVolume( const tessel::const_string & _name ) const = 0;

        virtual void setVoiceVolume( const tessel::const_string & _name, float _volume ) = 0;
        virtual float getVoiceVolume( const tessel::const_string & _name ) const = 0;

    public:
        virtual bool setVolume( std::uint32_t _emitterId, float _volume ) = 0;
        virtual float getVolume( std::uint32_t _emitterId ) = 0;

    public:
        virtual bool releaseSoundSource( std::uint32_t _emitterId ) = 0;
        virtual bool validSoundSource( std::uint32_t _emitterId ) const = 0;

        // The listener is told, through onSoundPause and onSoundStop with this emitter id, when
        // the service pauses or stops that source.
        virtual void setSourceListener( std::uint32_t _emitterId, SoundListenerInterface * _listener ) = 0;

    public:
        virtual bool play( std::uint32_t _emitterId ) = 0;
        virtual bool pause( std::uint32_t _emitterId ) = 0;
        virtual bool stop( std::uint32_t _emitterId ) = 0;

        virtual void setLoop( std::uint32_t _emitterId, bool _looped ) = 0;
        virtual bool getLoop( std::uint32_t _emitterId ) const = 0;

        virtual float getLengthMs( std::uint32_t _emitterId ) const = 0;

        virtual bool setPosMs( std::uint32_t _emitterId, float _pos ) = 0;
        virtual float getPosMs( std::uint32_t _emitterId ) = 0;

    public:
        virtual void mute( bool _mute ) = 0;
        virtual bool isMute() const = 0;

        virtual bool isSilent() const = 0;
    };
}

SERVICE_EXTERN( SoundService, Tavik::SoundServiceInterface )
