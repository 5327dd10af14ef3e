/*
 * Declares the sound service that sits over SoundSystemInterface and hands out sources as numeric
 * emitter ids. Source records live in a pool of raw blocks and are listed in m_sources sorted by
 * id, which every call by id searches. Pooled workers on a single thread job refill streamed
 * buffers. Volume providers hear the category totals after each volume change. initialize decides
 * whether the job exists, and finalize releases the sources before dropping it.
 */
#pragma once

#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"

#include "Services/SoundEngine/SoundSourceDesc.h"
#include "Services/SoundEngine/ThreadWorkerSoundBufferUpdate.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/Thread/ThreadJob.h"
#include "Foundation/tessel/pool.h"
#include "Foundation/tessel/stl_allocator.h"

#include <utility>
#include <vector>

namespace Tavik
{
    // "SoundService": sources by emitter id over "SoundSystem", with four volume lists whose
    // factors multiply, focus and mute, and a streaming job that refills streamed buffers.
    class SoundEngine
        : public ServiceBase<SoundServiceInterface>
    {
    public:
        SoundEngine();
        ~SoundEngine() override;

    public:
        // With _supportStream false no job is made and stream sources and buffers are refused.
        // With _silent true, streamed sources get no worker and end by their countdown.
        bool initialize( bool _silent, bool _supportStream ) override;
        void finalize() override;

    public:
        // _timing must be in milliseconds, the unit of getLengthMs and getPosMs.
        void tick( float _timing ) override;

    public:
        bool supportStreamSound() const override;

    public:
        void addSoundVolumeProvider( SoundVolumeProviderInterface * _provider ) override;
        bool removeSoundVolumeProvider( SoundVolumeProviderInterface * _provider ) override;

    public:
        void onTurnStream( bool _turn ) override;
        void onTurnSound( bool _turn ) override;

        void updateVolume() override;

    public:
        // Returns 0 on failure; valid ids start at 1.
        std::uint32_t createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer, std::uint32_t _type, bool _isStream ) override;
        SoundBufferInterfacePtr createSoundBufferFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path, const tessel::const_string & _codecType, bool _isStream ) override;

    public:
        void setSoundVolume( const tessel::const_string & _name, float _volume ) override;
        float getSoundVolume( const tessel::const_string & _name ) const override;

        void setCommonVolume( const tessel::const_string & _name, float _volume ) override;
        float getCommonVolume( const tessel::const_string & _name ) const override;

        void setMusicVolume( const tessel::const_string & _name, float _volume ) override;
        float getMusicVolume( const tessel::const_string & _name ) const override;

        void setVoiceVolume( const tessel::const_string & _name, float _volume ) override;
        float getVoiceVolume( const tessel::const_string & _name ) const override;

    public:
        bool setVolume( std::uint32_t _emitterId, float _volume ) override;
        float getVolume( std::uint32_t _emitterId ) override;

    public:
        bool releaseSoundSource( std::uint32_t _emitterId ) override;
        bool validSoundSource( std::uint32_t _emitterId ) const override;

        void setSourceListener( std::uint32_t _emitterId, SoundListenerInterface * _listener ) override;

    public:
        bool play( std::uint32_t _emitterId ) override;
        bool pause( std::uint32_t _emitterId ) override;
        bool stop( std::uint32_t _emitterId ) override;

        void setLoop( std::uint32_t _emitterId, bool _looped ) override;
        bool getLoop( std::uint32_t _emitterId ) const override;

        float getLengthMs( std::uint32_t _emitterId ) const override;

        bool setPosMs( std::uint32_t _emitterId, float _pos ) override;
        float getPosMs( std::uint32_t _emitterId ) override;

    public:
        void mute( bool _mute ) override;
        bool isMute() const override;

        bool isSilent() const override;

    protected:
        // A named volume factor. setVolumeEntry_ keeps each name at most once per list.
        typedef std::pair<tessel::const_string, float> TVolumeEntry;
        typedef std::vector<TVolumeEntry, tessel::stl_allocator<TVolumeEntry>> TVectorVolumes;

        static void setVolumeEntry_( TVectorVolumes & _volumes, const tessel::const_string & _name, float _volume );
        static float getVolumeEntry_( const TVectorVolumes & _volumes, const tessel::const_string & _name );
        // The product of a list's factors, where an empty list gives 1.
        static float mixVolume_( const TVectorVolumes & _volumes );

        void setVolumeAndUpdate_( TVectorVolumes & _volumes, const tessel::const_string & _name, float _volume );

    protected:
        // Requires m_sources sorted by id, and returns nullptr for an unknown id.
        SoundSourceDesc * findSource_( std::uint32_t _emitterId ) const;

        void updateSourceVolume_( SoundSourceDesc * _desc, float _volume );

        void stopSoundBufferUpdate_( SoundSourceDesc * _desc );
        bool playSoundBufferUpdate_( SoundSourceDesc * _desc );

        SoundDecoderInterfacePtr createSoundDecoder_( const tessel::const_string & _fileGroup, const tessel::const_string & _path, const tessel::const_string & _codecType, bool _isStream );

        void destroySourceDesc_( SoundSourceDesc * _desc );

        // Stops and gives back every record.
        void releaseSources_();

    protected:
        // A source's heard volume is its own factor times the products of m_commonVolume and of
        // its type's list.
        TVectorVolumes m_commonVolume;
        TVectorVolumes m_soundVolume;
        TVectorVolumes m_musicVolume;
        TVectorVolumes m_voiceVolume;

        // The last id handed out. It starts at 0, so the first id is 1.
        std::uint32_t m_enumerator;

        // Raw blocks sized for one record. Records are placement-new'ed here and must go back only
        // through destroySourceDesc_.
        tessel::pool<sizeof( SoundSourceDesc ), 32> m_poolSoundSourceDesc;

        // Id and record pairs, kept in ascending id order by appending new ids and only erasing
        // old ones.
        typedef std::pair<std::uint32_t, SoundSourceDesc *> TSourceEntry;
        typedef std::vector<TSourceEntry, tessel::stl_allocator<TSourceEntry>> TVectorSources;
        TVectorSources m_sources;

        // Null when streaming is unsupported; stopSoundBufferUpdate_ and playSoundBufferUpdate_
        // check it.
        ThreadJobPtr m_threadSoundBufferUpdate;
        // The pool that refill workers for streamed sources are created from.
        FactoryPoolStore<ThreadWorkerSoundBufferUpdate, 32> m_poolWorkerTaskSoundBufferUpdate;

        typedef std::vector<SoundVolumeProviderInterface *, tessel::stl_allocator<SoundVolumeProviderInterface *>> TVectorVolumeProviders;
        // Plain, unowned pointers; duplicates are allowed and are each notified.
        TVectorVolumeProviders m_soundVolumeProviders;

        bool m_silent;
        bool m_supportStream;
        bool m_muted;
        // Both turn flags start false, so sources stay at volume 0 until their side is turned on.
        bool m_turnStream;
        bool m_turnSound;
    };
}
