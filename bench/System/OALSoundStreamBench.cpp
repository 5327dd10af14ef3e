// Process CPU time for one second of streamed playback through OpenAL Soft (null driver): N
// Ogg Vorbis streams refilled every 5 ms as the streaming worker does, against the same
// second with no source and with one. The reported time of each run is CPU time, not wall.

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/SoundDecoderOGGVorbis/SoundDecoderOGGVorbis.h"

#include "Support/Codecs/SoundFileWriter.h"
#include "Support/Codecs/TestInputStream.h"

#include "Interface/Kernel/ServiceProviderInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"
#include "Interface/Thread/ThreadSystemInterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace
{
    using namespace Tavik;

    struct Sound
    {
        Sound()
        {
            // The overwrite flag 0 keeps any ALSOFT_DRIVERS already set in the environment.
            // Otherwise OpenAL Soft opens its null backend, so no audio device is needed. This
            // must happen before the sound system initializes below.
            setenv( "ALSOFT_DRIVERS", "null", 0 );

            // The thread system is registered in the provider and initialized before the sound
            // system is given that provider and initialized.
            serviceCreateServiceProvider( &provider );
            serviceCreateThreadSystem( &threadSystem );
            provider->registerService( "ThreadSystem", threadSystem );
            threadSystem->initialize();

            serviceCreateSoundSystem( &soundSystem );
            soundSystem->setServiceProvider( provider );
            // False when the sound system fails to initialize; every run then skips with an error
            // instead of streaming.
            available = soundSystem->initialize();

            // The encoded bytes are made once and kept here; each decoder reads its own stream
            // over this same string.
            file = DovalineTest::SoundFileWriter::oggVorbis( 441.f, 30 * 44100, 2, 44100 );
            factory = new DecoderFactory<SoundDecoderOGGVorbis>( nullptr, tessel::const_string() );
        }

        ~Sound()
        {
            // Released first; the rest is torn down in reverse of the setup order, with the
            // provider destroyed last.
            factory = nullptr;

            soundSystem->finalize();
            serviceDestroySoundSystem( soundSystem );

            threadSystem->finalize();
            serviceDestroyThreadSystem( threadSystem );
            serviceDestroyServiceProvider( provider );
        }

        SoundDecoderInterfacePtr decoder()
        {
            // Each call gives a fresh decoder, initialized and then handed a new stream over the
            // shared file.
            SoundDecoderInterfacePtr result( static_cast<SoundDecoderInterface *>(factory->createDecoder().get()) );
            result->initialize();
            result->prepareData( DovalineTest::testStream( file ) );

            return result;
        }

        ServiceProviderInterface * provider = nullptr;
        ThreadSystemInterface * threadSystem = nullptr;
        SoundSystemInterface * soundSystem = nullptr;
        bool available = false;

        std::string file;
        DecoderFactoryInterfacePtr factory;
    };

    Sound & sound()
    {
        // Built on the first call, shared by every run and destroyed at program exit.
        static Sound s_sound;

        return s_sound;
    }

    void BM_StreamedSecond( benchmark::State & _state )
    {
        Sound & s = sound();

        if( s.available == false )
        {
            _state.SkipWithError( "no OpenAL device" );
            return;
        }

        const std::size_t count = static_cast<std::size_t>(_state.range( 0 ));

        for( auto _ : _state )
        {
            // Buffers and sources are made before the clock starts and are released at the end of
            // the iteration, after their sources stop.
            std::vector<SoundBufferInterfacePtr> buffers;
            std::vector<SoundSourceInterfacePtr> sources;

            for( std::size_t index = 0; index != count; ++index )
            {
                SoundBufferInterfacePtr buffer = s.soundSystem->createSoundBuffer( s.decoder(), true );
                SoundSourceInterfacePtr source = s.soundSystem->createSoundSource( true, buffer );

                buffers.push_back( buffer );
                sources.push_back( source );
            }

            // std::clock counts processor time for the whole process, so mixing and worker threads
            // are included and the sleeps are not.
            std::clock_t begin = std::clock();

            for( const SoundSourceInterfacePtr & source : sources )
            {
                source->play();
            }

            // The second is measured in wall time; only the CPU time spent inside it is reported.
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 1 );

            while( std::chrono::steady_clock::now() < end )
            {
                for( const SoundBufferInterfacePtr & buffer : buffers )
                {
                    buffer->update();
                }

                // The 5 ms pause gives about 200 refill passes per second. With N = 0 the loop
                // still runs, so only its own cost is counted.
                std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
            }

            for( const SoundSourceInterfacePtr & source : sources )
            {
                source->stop();
            }

            std::clock_t spent = std::clock() - begin;

            // With UseManualTime, this CPU time replaces wall time for the iteration. For example,
            // 150,000 ticks at a CLOCKS_PER_SEC of 1,000,000 report 0.15 s.
            _state.SetIterationTime( static_cast<double>(spent) / CLOCKS_PER_SEC );
        }
    }
}

// Three iterations each, since one iteration lasts more than a second of wall time.
BENCHMARK( BM_StreamedSecond )->Arg( 0 )->Arg( 1 )->Arg( 32 )->UseManualTime()->Iterations( 3 )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
