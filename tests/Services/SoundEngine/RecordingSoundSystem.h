#pragma once

#include "Interface/Sound/SoundSystemInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

#include <atomic>
#include <string>
#include <vector>

namespace DovalineTest
{
    // A buffer whose streaming step answers what the test says, counting its calls.
    class ScriptedSoundBuffer
        : public Tavik::SoundBufferInterface
    {
    public:
        // May be called from a worker thread while the test reads the counter, hence the atomics.
        bool update() override
        {
            ++updates;

            // Returning false tells the caller the stream has ended.
            return working.load();
        }

        bool rewind() override
        {
            return true;
        }

    public:
        std::atomic<bool> working{ true };
        std::atomic<std::uint32_t> updates{ 0 };
    };

    typedef tessel::intrusive_ptr<ScriptedSoundBuffer> ScriptedSoundBufferPtr;

    // A source that keeps what it was told: its volume, its calls, a position the test sets.
    class RecordingSoundSource
        : public Tavik::SoundSourceInterface
    {
    public:
        bool play() override
        {
            // Recorded even when refused, so a refused play still shows in the call log.
            calls += "play;";

            if( refusePlay == true )
            {
                // A refused play leaves playing false.
                return false;
            }

            playing = true;

            return true;
        }

        void pause() override
        {
            calls += "pause;";
            playing = false;
        }

        void stop() override
        {
            calls += "stop;";
            playing = false;
        }

        bool isPlaying() const override
        {
            return playing;
        }

        void setVolume( float _volume ) override
        {
            volume = _volume;
        }

        float getVolume() const override
        {
            return volume;
        }

        void setLoop( bool _loop ) override
        {
            loop = _loop;
        }

        bool getLoop() const override
        {
            return loop;
        }

        float getLengthMs() const override
        {
            // The fixed length of 1000 ms that the tick and position tests count against.
            return length;
        }

        float getPosMs() override
        {
            return position;
        }

        bool setPosMs( float _posMs ) override
        {
            // Position changes are recorded as calls so tests can see whether the service touched
            // the source.
            calls += "setPosMs;";
            position = _posMs;

            return true;
        }

        void setSoundBuffer( const Tavik::SoundBufferInterfacePtr & _soundBuffer ) override
        {
            buffer = _soundBuffer;
        }

        const Tavik::SoundBufferInterfacePtr & getSoundBuffer() const override
        {
            return buffer;
        }

    public:
        Tavik::SoundBufferInterfacePtr buffer;
        std::string calls;
        // -1 means no volume has been applied yet; tests also set it back to -1 to see whether a
        // call applies the volume again.
        float volume = -1.f;
        float length = 1000.f;
        float position = 0.f;
        bool playing = false;
        bool loop = false;
        bool refusePlay = false;
    };

    typedef tessel::intrusive_ptr<RecordingSoundSource> RecordingSoundSourcePtr;

    // "SoundSystem" for the sound service's tests: hands out recording sources, kept in the
    // order made, so that emitter id N is sources[N - 1] in a fresh service.
    class RecordingSoundSystem
        : public Tavik::ServiceBase<Tavik::SoundSystemInterface>
    {
    public:
        bool initialize() override
        {
            return true;
        }

        void finalize() override
        {
            sources.clear();
        }

        void onTurnSound( bool _turn ) override
        {
            turns.push_back( _turn );
        }

        Tavik::SoundBufferInterfacePtr createSoundBuffer( const Tavik::SoundDecoderInterfacePtr & _decoder, bool _isStream ) override
        {
            (void)_isStream;

            // Any non-null decoder gives a fresh scripted buffer; the decoder itself is not read.
            if( _decoder == nullptr )
            {
                return nullptr;
            }

            return this->buffer();
        }

        Tavik::SoundSourceInterfacePtr createSoundSource( bool _isHeadMode, const Tavik::SoundBufferInterfacePtr & _buffer ) override
        {
            (void)_isHeadMode;

            if( refuseSource == true )
            {
                return nullptr;
            }

            // Each new source is appended, so with a fresh service and no refusals the source at
            // index N-1 belongs to emitter id N.
            RecordingSoundSourcePtr source( m_poolSource.createObject() );
            source->setSoundBuffer( _buffer );

            sources.push_back( source );

            return source;
        }

    public:
        ScriptedSoundBufferPtr buffer()
        {
            return ScriptedSoundBufferPtr( m_poolBuffer.createObject() );
        }

    public:
        // Kept in creation order; cleared by finalize and by the fixture between tests.
        std::vector<RecordingSoundSourcePtr> sources;
        // One entry for each onTurnSound call, in order, with its on or off flag.
        std::vector<bool> turns;
        bool refuseSource = false;

    private:
        Tavik::FactoryPoolStore<ScriptedSoundBuffer, 8> m_poolBuffer;
        Tavik::FactoryPoolStore<RecordingSoundSource, 8> m_poolSource;
    };
}
