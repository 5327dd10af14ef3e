/*
 * Runs the sound service. Each source gets a record from a pool, placed in m_sources under a
 * growing emitter id, and every call by id finds it by binary search. A source's heard volume is
 * its own volume times the product of the common list and the product of its type's list; it is
 * forced to 0 while muted or while its stream or sound side is turned off. Streamed sources that
 * play get a worker on the streaming job to refill their buffer. tick ends a playing source when
 * its worker is done or, without a worker, when its time left runs out, and it tells listeners
 * only after the walk.
 */
#include "Services/SoundEngine/SoundEngine.h"

#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include <algorithm>
#include <cmath>
#include <new>

SERVICE_FACTORY( SoundService, Tavik::SoundServiceInterface, Tavik::SoundEngine )

namespace Tavik
{
    namespace
    {
        // The system is looked up anew on each call, and callers use the result without a null
        // check. SoundSystem must therefore be registered before any source is created or sound is
        // turned.
        SoundSystemInterface * soundSystem( ServiceProviderInterface * _serviceProvider )
        {
            return Helper::getService<SoundSystemInterface>( _serviceProvider );
        }
    }

    // Both turn flags start false. Until onTurnSound or onTurnStream turns a side on,
    // createSoundSource gives its sources turn false and updateSourceVolume_ sets them to 0.
    // m_supportStream only becomes false through initialize.
    SoundEngine::SoundEngine()
        : m_enumerator( 0 )
        , m_silent( false )
        , m_supportStream( true )
        , m_muted( false )
        , m_turnStream( false )
        , m_turnSound( false )
    {
    }

    SoundEngine::~SoundEngine()
    {
        // finalize already empties m_sources, so this has work only when the engine is destroyed
        // without finalize.
        this->releaseSources_();
    }

    bool SoundEngine::initialize( bool _silent, bool _supportStream )
    {
        m_silent = _silent;
        m_supportStream = _supportStream;

        // Without stream support no job is made and m_threadSoundBufferUpdate stays null, which
        // finalize and both buffer-update helpers check. Stream requests are refused by the
        // m_supportStream tests instead.
        if( m_supportStream == false )
        {
            return true;
        }

        m_threadSoundBufferUpdate = new ThreadJob();
        m_threadSoundBufferUpdate->initialize( m_serviceProvider, 5 );

        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        // Without threads the job never runs; sounds then end by their time left.
        if( threadService != nullptr )
        {
            // 23 is the length of the literal name.
            tessel::const_string threadName = Helper::stringizeString( m_serviceProvider, "ThreadSoundBufferUpdate", 23 );

            threadService->createThread( threadName, 0 );
            threadService->addTask( threadName, m_threadSoundBufferUpdate );
        }

        return true;
    }

    void SoundEngine::finalize()
    {
        // Sources go first because releasing them calls removeWorker on the job, which must still
        // exist; only then is the job joined and dropped.
        this->releaseSources_();

        if( m_threadSoundBufferUpdate != nullptr )
        {
            ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

            if( threadService != nullptr )
            {
                threadService->joinTask( m_threadSoundBufferUpdate );
            }

            m_threadSoundBufferUpdate = nullptr;
        }
    }

    void SoundEngine::releaseSources_()
    {
        // The first pass clears turn and halts every playing source and its refill before any
        // record is freed. No listener is told.
        for( const TSourceEntry & entry : m_sources )
        {
            SoundSourceDesc * desc = entry.second;

            desc->turn = false;

            if( desc->state == ESS_PLAYING )
            {
                this->stopSoundBufferUpdate_( desc );

                desc->source->stop();
            }
        }

        // The second pass stops the rest and frees each record; stopSoundBufferUpdate_ does
        // nothing for those already halted, since their worker is null. The vector is cleared only
        // afterwards, so freeing records does not disturb the walk.
        for( const TSourceEntry & entry : m_sources )
        {
            SoundSourceDesc * desc = entry.second;

            this->stopSoundBufferUpdate_( desc );

            desc->source->stop();

            this->destroySourceDesc_( desc );
        }

        m_sources.clear();
    }

    void SoundEngine::destroySourceDesc_( SoundSourceDesc * _desc )
    {
        // createSoundSource places records into raw pool blocks with placement new. Each record
        // therefore ends with an explicit destructor call, which drops what it holds, before its
        // block returns to the pool; delete must never be used on one.
        _desc->~SoundSourceDesc();

        m_poolSoundSourceDesc.free_block( _desc );
    }

    // _timing is taken off a countdown set from millisecond lengths and positions, so it must be
    // given in milliseconds.
    void SoundEngine::tick( float _timing )
    {
        typedef std::pair<SoundListenerInterface *, std::uint32_t> TStopped;
        std::vector<TStopped, tessel::stl_allocator<TStopped>> stopped;

        for( const TSourceEntry & entry : m_sources )
        {
            SoundSourceDesc * desc = entry.second;

            // Paused, stopped, looped and turned-off sources are skipped, so their countdown is
            // frozen and a looped source never ends here.
            if( desc->state != ESS_PLAYING || desc->looped == true || desc->turn == false )
            {
                continue;
            }

            bool ended = false;

            if( desc->worker != nullptr )
            {
                ended = desc->worker->isDone();
            }
            else
            {
                ended = desc->timing <= 0.f;
            }

            // The check comes before the subtraction, so a source ends on the tick after its time
            // reaches 0. Starting from 100 with ticks of 40, it goes 60, 20, -20 and stops on the
            // fourth tick.
            if( ended == false )
            {
                desc->timing -= _timing;

                continue;
            }

            // No listener is called during the walk; the listener and id are saved for the second
            // loop.
            desc->state = ESS_STOP;

            this->stopSoundBufferUpdate_( desc );

            desc->source->stop();
            desc->timing = 0.f;

            if( desc->listener != nullptr )
            {
                stopped.emplace_back( desc->listener, desc->emitterId );
            }
        }

        // After the walk: a listener may create, start or release sources. One released by an
        // earlier listener (its node may be gone with it) hears nothing more.
        for( const TStopped & entry : stopped )
        {
            SoundSourceDesc * desc = this->findSource_( entry.second );

            // The listener pointer is compared as well, so a source whose listener was replaced or
            // cleared by an earlier callback does not reach the old one.
            if( desc == nullptr || desc->listener != entry.first )
            {
                continue;
            }

            entry.first->onSoundStop( entry.second );
        }
    }

    bool SoundEngine::supportStreamSound() const
    {
        return m_supportStream;
    }

    void SoundEngine::addSoundVolumeProvider( SoundVolumeProviderInterface * _provider )
    {
        // Duplicates are not checked: a provider added twice is called twice per updateVolume and
        // needs two removes.
        m_soundVolumeProviders.push_back( _provider );
    }

    bool SoundEngine::removeSoundVolumeProvider( SoundVolumeProviderInterface * _provider )
    {
        // Only the first match is erased; false means the provider was not in the list.
        TVectorVolumeProviders::iterator it_found = std::find( m_soundVolumeProviders.begin(), m_soundVolumeProviders.end(), _provider );

        if( it_found == m_soundVolumeProviders.end() )
        {
            return false;
        }

        m_soundVolumeProviders.erase( it_found );

        return true;
    }

    void SoundEngine::onTurnStream( bool _turn )
    {
        // Repeating the current state does nothing, so play is never called twice on the same
        // sources by this method.
        if( m_turnStream == _turn )
        {
            return;
        }

        m_turnStream = _turn;

        for( const TSourceEntry & entry : m_sources )
        {
            SoundSourceDesc * desc = entry.second;

            // turn is set on every source, streamed or not, and on stopped and paused ones too, so
            // this value decides whether their next play really starts them.
            desc->turn = _turn;

            if( desc->state != ESS_PLAYING )
            {
                continue;
            }

            // Turning off pauses rather than stops, which keeps the position. The state stays
            // ESS_PLAYING, so tick skips the source through turn, and turning back on resumes it.
            if( _turn == false )
            {
                this->stopSoundBufferUpdate_( desc );

                desc->source->pause();

                continue;
            }

            // On a failed play the source keeps state ESS_PLAYING but gets neither a worker nor a
            // volume update.
            if( desc->source->play() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("SoundEngine::playSounds_ invalid play");

                continue;
            }

            // The worker is restarted only after play succeeded, and the volume is recomputed now
            // that m_turnStream is true.
            this->playSoundBufferUpdate_( desc );

            this->updateSourceVolume_( desc, desc->volume );
        }
    }

    void SoundEngine::onTurnSound( bool _turn )
    {
        if( m_turnSound == _turn )
        {
            return;
        }

        // Only the flag and the sound system change here. Per-source turn values are left alone
        // and no volume is recomputed, so sources pick up the new m_turnSound on their next volume
        // update.
        m_turnSound = _turn;

        soundSystem( m_serviceProvider )->onTurnSound( _turn );
    }

    void SoundEngine::updateVolume()
    {
        // Each source keeps its own volume and is refreshed against the current lists and flags.
        for( const TSourceEntry & entry : m_sources )
        {
            SoundSourceDesc * desc = entry.second;

            this->updateSourceVolume_( desc, desc->volume );
        }

        // Providers get each category's product times the common product. With common {a: 0.5} and
        // music {b: 0.8, c: 0.5}, music is 0.8 × 0.5 × 0.5 = 0.2; an empty list counts as 1.
        float commonVolume = mixVolume_( m_commonVolume );
        float soundVolume = mixVolume_( m_soundVolume ) * commonVolume;
        float musicVolume = mixVolume_( m_musicVolume ) * commonVolume;
        float voiceVolume = mixVolume_( m_voiceVolume ) * commonVolume;

        for( SoundVolumeProviderInterface * provider : m_soundVolumeProviders )
        {
            provider->onSoundChangeVolume( soundVolume, musicVolume, voiceVolume );
        }
    }

    void SoundEngine::updateSourceVolume_( SoundSourceDesc * _desc, float _volume )
    {
        // A source is silenced when muted, or when its own side, stream or sound, is turned off;
        // it keeps playing at volume 0.
        bool silenced = m_muted == true
            || (_desc->stream == true && m_turnStream == false)
            || (_desc->stream == false && m_turnSound == false);

        if( silenced == true )
        {
            _desc->source->setVolume( 0.f );

            return;
        }

        const TVectorVolumes * category = nullptr;

        switch( _desc->type )
        {
        case ESST_SOUND:
            category = &m_soundVolume;
            break;
        case ESST_MUSIC:
            category = &m_musicVolume;
            break;
        case ESST_VOICE:
            category = &m_voiceVolume;
            break;
        // A type outside the three returns without setting any volume, so the source keeps
        // whatever it had.
        default:
            return;
        }

        // For example, _volume 0.5 with common {a: 0.8} and sound {b: 0.5} gives 0.5 × 0.8 × 0.5 =
        // 0.2.
        _desc->source->setVolume( _volume * (mixVolume_( m_commonVolume ) * mixVolume_( *category )) );
    }

    std::uint32_t SoundEngine::createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer, std::uint32_t _type, bool _isStream )
    {
        // 0 is the failure value; ids start at 1 because m_enumerator starts at 0 and is raised
        // before use.
        if( _isStream == true && m_supportStream == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::createSoundSource: unsupport stream sound");

            return 0;
        }

        SoundSourceInterfacePtr source = soundSystem( m_serviceProvider )->createSoundSource( _isHeadMode, _buffer );

        if( source == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::createSoundSource: create SoundSource invalid");

            return 0;
        }

        SoundSourceDesc * desc = new (m_poolSoundSourceDesc.alloc_block()) SoundSourceDesc();

        desc->emitterId = ++m_enumerator;
        desc->source = source;
        desc->type = _type;
        desc->stream = _isStream;
        desc->turn = _isStream == true ? m_turnStream : m_turnSound;

        // The new source is given its volume, with an own factor of 1, against the current lists
        // and flags before it is listed or can be played.
        this->updateSourceVolume_( desc, 1.f );

        // Ids only grow: appending keeps the list sorted.
        m_sources.emplace_back( desc->emitterId, desc );

        return desc->emitterId;
    }

    SoundDecoderInterfacePtr SoundEngine::createSoundDecoder_( const tessel::const_string & _fileGroup, const tessel::const_string & _path, const tessel::const_string & _codecType, bool _isStream )
    {
        PrefetcherServiceInterface * prefetcher = Helper::getService<PrefetcherServiceInterface>( m_serviceProvider );

        SoundDecoderInterfacePtr prefetched;

        // A prefetched decoder already holds the whole file in memory; without a prefetcher, or
        // before it finished, the file is loaded here.
        if( prefetcher != nullptr && prefetcher->getSoundDecoder( _fileGroup, _path, _codecType, prefetched ) == true )
        {
            // A prefetched decoder may already have been read, so it is rewound to the start. If
            // that fails, the file is opened fresh below instead of giving up.
            if( prefetched->rewind() == true )
            {
                return prefetched;
            }

            LOGGER_ERROR( m_serviceProvider )("SoundEngine::createSoundDecoder_: invalid rewind prefetched decoder %s:%s"
                , _fileGroup.c_str()
                , _path.c_str()
                );
        }

        FileDecoderRequest request( _fileGroup, _path, _codecType );
        request.streaming = _isStream;
        request.noFile = "SoundEngine::createSoundDecoder_: Can't open sound file {group}:{path}";
        request.noDecoder = "SoundEngine::createSoundDecoder_: Can't create sound decoder for file {group}:{path}";
        request.notPrepared = "SoundEngine::createSoundDecoder_: Can't initialize sound decoder for file {group}:{path}";

        // A type of another family would be read as a sound decoder.
        return Helper::openFileDecoder<SoundDecoderInterface>( m_serviceProvider, request );
    }

    SoundBufferInterfacePtr SoundEngine::createSoundBufferFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path, const tessel::const_string & _codecType, bool _isStream )
    {
        // Streamed buffers are refused up front when streaming is off, so no decoder is opened for
        // them.
        if( _isStream == true && m_supportStream == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::createSoundBufferFromFile: unsupport stream sound %s:%s"
                , _fileGroup.c_str()
                , _path.c_str()
                );

            return nullptr;
        }

        SoundDecoderInterfacePtr decoder = this->createSoundDecoder_( _fileGroup, _path, _codecType, _isStream );

        if( decoder == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::createSoundBufferFromFile invalid create decoder '%s':'%s' type %s"
                , _fileGroup.c_str()
                , _path.c_str()
                , _codecType.c_str()
                );

            return nullptr;
        }

        SoundBufferInterfacePtr buffer = soundSystem( m_serviceProvider )->createSoundBuffer( decoder, _isStream );

        // The failure is only logged; the null buffer is returned as it is.
        if( buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::createSoundBufferFromFile: Can't create sound buffer for file %s:%s"
                , _fileGroup.c_str()
                , _path.c_str()
                );
        }

        return buffer;
    }

    void SoundEngine::setVolumeEntry_( TVectorVolumes & _volumes, const tessel::const_string & _name, float _volume )
    {
        // Each name appears at most once per list: an existing name is overwritten and a new one
        // is appended.
        for( TVolumeEntry & entry : _volumes )
        {
            if( entry.first == _name )
            {
                entry.second = _volume;

                return;
            }
        }

        _volumes.emplace_back( _name, _volume );
    }

    float SoundEngine::getVolumeEntry_( const TVectorVolumes & _volumes, const tessel::const_string & _name )
    {
        for( const TVolumeEntry & entry : _volumes )
        {
            if( entry.first == _name )
            {
                return entry.second;
            }
        }

        // A name never set counts as 1, the neutral factor, which matches its absence from
        // mixVolume_.
        return 1.f;
    }

    float SoundEngine::mixVolume_( const TVectorVolumes & _volumes )
    {
        // The product of all factors, so an empty list gives 1 and {a: 0.5, b: 0.5} gives 0.25.
        float volume = 1.f;

        for( const TVolumeEntry & entry : _volumes )
        {
            volume *= entry.second;
        }

        return volume;
    }

    void SoundEngine::setVolumeAndUpdate_( TVectorVolumes & _volumes, const tessel::const_string & _name, float _volume )
    {
        setVolumeEntry_( _volumes, _name, _volume );

        // Every set recomputes all sources and notifies every provider, even when the value did
        // not change.
        this->updateVolume();
    }

    void SoundEngine::setSoundVolume( const tessel::const_string & _name, float _volume )
    {
        this->setVolumeAndUpdate_( m_soundVolume, _name, _volume );
    }

    float SoundEngine::getSoundVolume( const tessel::const_string & _name ) const
    {
        return getVolumeEntry_( m_soundVolume, _name );
    }

    void SoundEngine::setCommonVolume( const tessel::const_string & _name, float _volume )
    {
        this->setVolumeAndUpdate_( m_commonVolume, _name, _volume );
    }

    float SoundEngine::getCommonVolume( const tessel::const_string & _name ) const
    {
        return getVolumeEntry_( m_commonVolume, _name );
    }

    void SoundEngine::setMusicVolume( const tessel::const_string & _name, float _volume )
    {
        this->setVolumeAndUpdate_( m_musicVolume, _name, _volume );
    }

    float SoundEngine::getMusicVolume( const tessel::const_string & _name ) const
    {
        return getVolumeEntry_( m_musicVolume, _name );
    }

    void SoundEngine::setVoiceVolume( const tessel::const_string & _name, float _volume )
    {
        this->setVolumeAndUpdate_( m_voiceVolume, _name, _volume );
    }

    float SoundEngine::getVoiceVolume( const tessel::const_string & _name ) const
    {
        return getVolumeEntry_( m_voiceVolume, _name );
    }

    SoundSourceDesc * SoundEngine::findSource_( std::uint32_t _emitterId ) const
    {
        // The binary search relies on m_sources staying sorted by id. createSoundSource only
        // appends growing ids and releaseSoundSource only erases, which keeps that order.
        TVectorSources::const_iterator it_found = std::lower_bound( m_sources.begin(), m_sources.end(), _emitterId
            , []( const TSourceEntry & _entry, std::uint32_t _id ) { return _entry.first < _id; } );

        if( it_found == m_sources.end() || it_found->first != _emitterId )
        {
            return nullptr;
        }

        return it_found->second;
    }

    bool SoundEngine::setVolume( std::uint32_t _emitterId, float _volume )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:setVolume not found emitter id %d", _emitterId);

            return false;
        }

        // The stored value is the source's own factor, reused by every later updateVolume, play
        // and turn.
        desc->volume = _volume;

        this->updateSourceVolume_( desc, _volume );

        return true;
    }

    float SoundEngine::getVolume( std::uint32_t _emitterId )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:getVolume not found emitter id %d", _emitterId);

            // 0 is also what an unknown id returns, so only validSoundSource tells it apart from a
            // source set to 0.
            return 0.f;
        }

        return desc->volume;
    }

    bool SoundEngine::releaseSoundSource( std::uint32_t _emitterId )
    {
        // The search is done here rather than through findSource_ because the iterator is needed
        // for the erase.
        TVectorSources::iterator it_found = std::lower_bound( m_sources.begin(), m_sources.end(), _emitterId
            , []( const TSourceEntry & _entry, std::uint32_t _id ) { return _entry.first < _id; } );

        if( it_found == m_sources.end() || it_found->first != _emitterId )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::releaseSoundSource not found %d", _emitterId);

            return false;
        }

        SoundSourceDesc * desc = it_found->second;

        // Refills end before the source is stopped and its reference dropped.
        this->stopSoundBufferUpdate_( desc );

        desc->source->stop();
        desc->source = nullptr;
        // The listener is not told of this release.
        desc->listener = nullptr;

        // The entry is erased before the record is destroyed; erasing keeps the list sorted for
        // findSource_.
        m_sources.erase( it_found );

        this->destroySourceDesc_( desc );

        return true;
    }

    bool SoundEngine::validSoundSource( std::uint32_t _emitterId ) const
    {
        return this->findSource_( _emitterId ) != nullptr;
    }

    void SoundEngine::setSourceListener( std::uint32_t _emitterId, SoundListenerInterface * _listener )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:setSourceListener not found emitter id %d", _emitterId);

            return;
        }

        // The listener is stored as a plain pointer and not owned. It must stay alive, or be
        // replaced with nullptr, while the source exists, since tick, pause and stop call it.
        desc->listener = _listener;
    }

    void SoundEngine::stopSoundBufferUpdate_( SoundSourceDesc * _desc )
    {
        // Sources that are not streamed never get a worker, and a missing worker leaves nothing to
        // stop, so a second call does nothing.
        if( _desc->stream == false || _desc->worker == nullptr )
        {
            return;
        }

        // Waits for a running refill: afterwards the streaming thread leaves the buffer alone.
        if( m_threadSoundBufferUpdate != nullptr )
        {
            m_threadSoundBufferUpdate->removeWorker( _desc->workerId );
        }

        // The worker is cleared even without a job, so playSoundBufferUpdate_ can attach a new one
        // afterwards.
        _desc->worker = nullptr;
        _desc->workerId = 0;
    }

    bool SoundEngine::playSoundBufferUpdate_( SoundSourceDesc * _desc )
    {
        if( _desc->stream == false )
        {
            return true;
        }

        // A worker still attached makes this fail; callers drop the old one first through
        // stopSoundBufferUpdate_.
        if( _desc->worker != nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::playSoundBufferUpdate_ _source worker is not null");

            return false;
        }

        // The silent system streams nothing: its sounds end by their time left, as heard ones
        // would, instead of at the first refill.
        if( m_threadSoundBufferUpdate == nullptr || m_silent == true )
        {
            return true;
        }

        ThreadWorkerSoundBufferUpdatePtr worker = m_poolWorkerTaskSoundBufferUpdate.createObject();

        // The worker is bound to the buffer this source plays, and the id from addWorker is kept
        // for removeWorker.
        worker->initialize( m_serviceProvider, _desc->source->getSoundBuffer() );

        _desc->worker = worker;
        _desc->workerId = m_threadSoundBufferUpdate->addWorker( worker );

        return true;
    }

    bool SoundEngine::play( std::uint32_t _emitterId )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:play not found emitter id %d", _emitterId);

            return false;
        }

        // Only a stopped or paused source starts. One already playing just gets its volume
        // refreshed and returns true.
        if( desc->state == ESS_STOP || desc->state == ESS_PAUSE )
        {
            // Any worker left from before is dropped so that playSoundBufferUpdate_ can attach a
            // new one.
            this->stopSoundBufferUpdate_( desc );

            float length = desc->source->getLengthMs();
            float pos = desc->source->getPosMs();

            ESoundSourceState previous = desc->state;

            desc->state = ESS_PLAYING;
            // Time left for tick: length 3000 at position 1200 leaves 1800 ms, and after a pause
            // the position is where the source paused.
            desc->timing = length - pos;

            // With turn false the state still becomes ESS_PLAYING but the system source is not
            // started. onTurnStream(true) starts it later, since it plays every ESS_PLAYING
            // source.
            if( desc->turn == true )
            {
                if( desc->source->play() == false )
                {
                    LOGGER_ERROR( m_serviceProvider )("SoundEngine::play invalid play %d", _emitterId);

                    // Not heard, so not counted as playing.
                    desc->state = previous;

                    return false;
                }

                this->playSoundBufferUpdate_( desc );
            }
        }

        this->updateSourceVolume_( desc, desc->volume );

        return true;
    }

    bool SoundEngine::pause( std::uint32_t _emitterId )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:pause not found emitter id %d", _emitterId);

            return false;
        }

        // Pausing a source that is not playing is no error, and the listener is not told.
        if( desc->state != ESS_PLAYING )
        {
            return true;
        }

        desc->state = ESS_PAUSE;

        this->stopSoundBufferUpdate_( desc );

        desc->source->pause();

        if( desc->listener != nullptr )
        {
            // The listener is called synchronously after the state change, so it sees the source
            // already paused and may call back into the engine.
            desc->listener->onSoundPause( _emitterId );
        }

        return true;
    }

    bool SoundEngine::stop( std::uint32_t _emitterId )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:stop not found emitter id %d", _emitterId);

            return false;
        }

        // Anything neither playing nor paused is left as it is and counts as success.
        if( desc->state != ESS_PLAYING && desc->state != ESS_PAUSE )
        {
            return true;
        }

        desc->state = ESS_STOP;

        this->stopSoundBufferUpdate_( desc );

        desc->source->stop();

        if( desc->listener != nullptr )
        {
            desc->listener->onSoundStop( _emitterId );
        }

        return true;
    }

    void SoundEngine::setLoop( std::uint32_t _emitterId, bool _looped )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:setLoop not found emitter id %d", _emitterId);

            return;
        }

        // A looped source is skipped by tick, so it ends only through stop, pause or release.
        desc->looped = _looped;

        desc->source->setLoop( _looped );
    }

    bool SoundEngine::getLoop( std::uint32_t _emitterId ) const
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:getLoop not found emitter id %d", _emitterId);

            return false;
        }

        return desc->looped;
    }

    float SoundEngine::getLengthMs( std::uint32_t _emitterId ) const
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:getLengthMs not found emitter id %d", _emitterId);

            return 0.f;
        }

        return desc->source->getLengthMs();
    }

    bool SoundEngine::setPosMs( std::uint32_t _emitterId, float _pos )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:setPosMs not found emitter id %d", _emitterId);

            return false;
        }

        if( desc->source == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:setPosMs not setup source %d", _emitterId);

            return false;
        }

        float length = desc->source->getLengthMs();

        float pos = _pos;

        // Positions past the end are logged and clamped: pos 7000 with length 5000 seeks to 5000
        // and leaves a countdown of 0. Negative positions are not clamped.
        if( pos > length )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::setPosMs emitter %d pos %f length %f"
                , _emitterId
                , pos
                , length
                );

            pos = length;
        }

        desc->timing = length - pos;

        // Refills are halted during the seek and restarted only when one was running. The early
        // returns below leave the source without a worker.
        bool hadWorker = desc->worker != nullptr;

        this->stopSoundBufferUpdate_( desc );

        float currentPos = desc->source->getPosMs();

        // Seeks closer than 0.00001 ms to the current position are skipped, but the countdown
        // above is still reset.
        if( std::fabs( currentPos - pos ) >= 0.00001f )
        {
            // A playing source is paused around the seek, then restarted and given its volume
            // again.
            if( desc->source->isPlaying() == true )
            {
                desc->source->pause();

                if( desc->source->setPosMs( pos ) == false )
                {
                    return false;
                }

                if( desc->source->play() == false )
                {
                    LOGGER_ERROR( m_serviceProvider )("SoundEngine::setPosMs invalid play");

                    return false;
                }

                this->updateSourceVolume_( desc, desc->volume );
            }
            else if( desc->source->setPosMs( pos ) == false )
            {
                return false;
            }
        }

        if( hadWorker == true )
        {
            this->playSoundBufferUpdate_( desc );
        }

        return true;
    }

    float SoundEngine::getPosMs( std::uint32_t _emitterId )
    {
        SoundSourceDesc * desc = this->findSource_( _emitterId );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine:getPosMs not found emitter id %d", _emitterId);

            return 0.f;
        }

        if( desc->source == nullptr )
        {
            return 0.f;
        }

        // Without a worker the position is read directly.
        if( desc->worker == nullptr )
        {
            return desc->source->getPosMs();
        }

        // With a worker, refills are halted while the position is read and a fresh worker is
        // attached afterwards, so each such read replaces the worker.
        this->stopSoundBufferUpdate_( desc );

        float pos = desc->source->getPosMs();

        this->playSoundBufferUpdate_( desc );

        return pos;
    }

    void SoundEngine::mute( bool _mute )
    {
        // Muting only zeroes volumes: sources keep playing and tick keeps counting them down.
        m_muted = _mute;

        this->updateVolume();
    }

    bool SoundEngine::isMute() const
    {
        return m_muted;
    }

    bool SoundEngine::isSilent() const
    {
        return m_silent;
    }
}
