// From a file in a mounted folder, through the codec service and a sound decoder, the sound
// service and its streaming worker, to OpenAL Soft's wave writer, and back as samples.

#include "Support/System/WaveCapture.h"

#include "Support/Codecs/SoundFileWriter.h"

#include "Support/TestServices.h"

#include "Codecs/OggVorbisPlugin/OggVorbisPlugin.h"
#include "Codecs/SoundCodecPlugin/SoundCodecPlugin.h"
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Records only the end of a sound; pauses are ignored. `playOut` polls the flag to stop
    // ticking early.
    class StopListener
        : public SoundListenerInterface
    {
    public:
        void onSoundPause( std::uint32_t ) override
        {
        }

        void onSoundStop( std::uint32_t ) override
        {
            stopped = true;
        }

        // Set by `onSoundStop` and never reset, so each test makes its own listener for each
        // source it watches.
        bool stopped = false;
    };

    // The program's services, made once: cached lookups keep the first service they find.
    struct SoundWorld
    {
        // `WaveCapture::install` runs before the sound system is created further down, so the
        // capture is in place for the first call into OpenAL.
        SoundWorld()
        {
            WaveCapture::install();

            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();

            // Asked for only so these services exist before anything below initializes; the
            // results are not kept.
            services.stringizeService();
            services.threadService();
            services.cacheService();

            // The steady clock's tick count makes the folder name unique, so a leftover folder
            // from an earlier run is not reused.
            folder = std::filesystem::temp_directory_path() / ("dovaline-sound-" + std::to_string( std::chrono::steady_clock::now().time_since_epoch().count() ));
            std::filesystem::create_directories( folder );

            // 13230 frames at 44100 Hz is 300 ms of stereo tone, the length
            // `WavFilePlaysWholeAndEnds` expects.
            write( "tone.wav", [] { SoundFileWriter::Wav wav; wav.data = SoundFileWriter::pcm16( 441.f, 13230, 2, 44100 ); return SoundFileWriter::wav( wav ); }() );
            // 52920 frames at 44100 Hz is 1200 ms, the burst length the streaming test expects.
            write( "music.ogg", SoundFileWriter::oggVorbis( 441.f, 52920, 2, 44100 ) );
            // One channel. `BadFilesAreRefusedWithALogLine` expects this file to be refused when
            // it is not streamed.
            write( "mono.ogg", SoundFileWriter::oggVorbis( 441.f, 4410, 1, 44100 ) );
            // The mono WAV is refused when streamed, as the case table expects.
            write( "mono.wav", [] { SoundFileWriter::Wav wav; wav.channels = 1; wav.data = SoundFileWriter::pcm16( 441.f, 4410, 1, 44100 ); return SoundFileWriter::wav( wav ); }() );
            // Cut to its first 1000 bytes, so the file opens and a decoder is made, but
            // initializing the decoder fails.
            write( "cut.wav", [] { SoundFileWriter::Wav wav; wav.data = SoundFileWriter::pcm16( 441.f, 4410, 2, 44100 ); return SoundFileWriter::wav( wav ).substr( 0, 1000 ); }() );

            // `&&` stops at the first failed step. Pointers after it stay null, and the destructor
            // only tears down the non-null ones. Each service is registered before its plug-ins
            // initialize against the provider. The folder is mounted as group `snd`, the name
            // every test passes.
            bool successful = serviceCreateFileService( &fileService )
                && provider->registerService( "FileService", fileService )
                && fileService->initialize()
                && initPluginWin32FileGroup( &folderPlugin )
                && folderPlugin->initialize( provider )
                && fileService->mountFileSystem( cs( "snd" ), cs( (folder.string() + "/").c_str() ), cs( "dir" ) )
                && serviceCreateCodecService( &codecService )
                && provider->registerService( "CodecService", codecService )
                && codecService->initialize()
                && initPluginSoundCodec( &wavPlugin )
                && wavPlugin->initialize( provider )
                && initPluginOggVorbisCodec( &oggPlugin )
                && oggPlugin->initialize( provider )
                && serviceCreateSoundSystem( &soundSystem )
                && provider->registerService( "SoundSystem", soundSystem )
                && soundSystem->initialize()
                && serviceCreateSoundService( &soundService )
                && provider->registerService( "SoundService", soundService )
                && soundService->initialize( false, true );

            // Checked in each test's SetUp, so a failed start fails every test instead of crashing
            // on a null service.
            ready = successful;

            if( ready == true )
            {
                // Turned on once here; the world is shared, so every test starts with sound and
                // streaming on.
                soundService->onTurnSound( true );
                soundService->onTurnStream( true );
                soundService->updateVolume();
            }
        }

        // Tears down roughly in reverse of creation. The sound service goes before the sound
        // system, plug-ins before the codec service, and the file service last after its group is
        // unmounted. The temporary folder is removed at the very end.
        ~SoundWorld()
        {
            if( soundService != nullptr )
            {
                soundService->finalize();
                serviceDestroySoundService( soundService );
            }

            if( soundSystem != nullptr )
            {
                soundSystem->finalize();
                serviceDestroySoundSystem( soundSystem );
            }

            // Plug-ins are finalized in the reverse of the order they were made.
            for( PluginInterface * plugin : { oggPlugin, wavPlugin, folderPlugin } )
            {
                if( plugin != nullptr )
                {
                    plugin->finalize();
                    plugin->destroy();
                }
            }

            if( codecService != nullptr )
            {
                codecService->finalize();
                serviceDestroyCodecService( codecService );
            }

            if( fileService != nullptr )
            {
                fileService->unmountFileGroup( cs( "snd" ) );
                fileService->finalize();
                serviceDestroyFileService( fileService );
            }

            std::error_code ignored;
            // The `error_code` overload keeps a failed removal from throwing out of a destructor
            // at exit.
            std::filesystem::remove_all( folder, ignored );
        }

        void write( const char * _name, const std::string & _bytes )
        {
            // Opened in binary mode so WAV and Ogg bytes are written unchanged; write errors are
            // not checked.
            std::ofstream out( folder / _name, std::ios::binary );
            out << _bytes;
        }

        static tessel::const_string cs( const char * _text )
        {
            // Shared with the fixture, so tests and the world build names the same way.
            return Helper::stringizeString( TestServices::get().provider(), _text, (std::size_t)-1 );
        }

        // Ticks the service with the time that really passed until the listener hears the
        // end or _milliseconds have passed.
        void playOut( StopListener & _listener, int _milliseconds )
        {
            // The predicate reads the listener's flag, so playing ends as soon as `onSoundStop`
            // has run.
            WaveCapture::play( soundService, _milliseconds, [&_listener]() { return _listener.stopped; } );
        }

        std::vector<std::int16_t> capture()
        {
            return WaveCapture::capture( soundSystem );
        }

        std::filesystem::path folder;
        FileServiceInterface * fileService = nullptr;
        CodecServiceInterface * codecService = nullptr;
        SoundSystemInterface * soundSystem = nullptr;
        SoundServiceInterface * soundService = nullptr;
        PluginInterface * folderPlugin = nullptr;
        PluginInterface * wavPlugin = nullptr;
        PluginInterface * oggPlugin = nullptr;
        bool ready = false;
    };

    // All tests in this file share one world: a function-local static built by the first SetUp and
    // destroyed at process exit.
    SoundWorld & world()
    {
        static SoundWorld s_world;

        return s_world;
    }

    class SoundFromFileTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // An `ASSERT` in SetUp stops the test before its body runs.
            ASSERT_TRUE( world().ready );

            // Cleared so `logged` and the log checks see only lines written during this test.
            TestServices::get().logger().clear();
        }

        static tessel::const_string cs( const char * _text )
        {
            return SoundWorld::cs( _text );
        }

        static bool logged( const char * _text )
        {
            return TestServices::get().logger().contains( _text );
        }
    };
}

TEST_F( SoundFromFileTest, WavFilePlaysWholeAndEnds )
{
    SoundServiceInterface * sound = world().soundService;

    StopListener listener;

    {
        // Not streamed, so the whole file is decoded into the buffer.
        SoundBufferInterfacePtr buffer = sound->createSoundBufferFromFile( cs( "snd" ), cs( "tone.wav" ), cs( "wavSound" ), false );
        ASSERT_NE( buffer, nullptr );

        std::uint32_t id = sound->createSoundSource( true, buffer, ESST_SOUND, false );
        ASSERT_NE( id, 0u );

        sound->setSourceListener( id, &listener );
        // 13230 frames / 44100 Hz × 1000 = 300 ms.
        EXPECT_NEAR( sound->getLengthMs( id ), 300.f, 1.f );
        ASSERT_TRUE( sound->play( id ) );

        // The 2000 ms limit is far beyond the 300 ms sound, so reaching it means the stop never
        // came.
        world().playOut( listener, 2000 );
        EXPECT_TRUE( listener.stopped );

        // Released inside the block so the buffer pointer is also gone before the capture is read.
        sound->releaseSoundSource( id );
    }

    std::vector<std::int16_t> samples = world().capture();
    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples );

    // The tick ends a whole sound by the clock, so the last mixing period may be cut.
    ASSERT_EQ( bursts.size(), 1u );
    EXPECT_GT( bursts[0].milliseconds(), 250.0 );
    EXPECT_LT( bursts[0].milliseconds(), 310.0 );
    // The tone was written at 441 Hz; a 10 Hz tolerance absorbs measurement error.
    EXPECT_NEAR( WaveCapture::frequency( samples, bursts[0] ), 441.0, 10.0 );
}

TEST_F( SoundFromFileTest, OggMusicStreamsOnTheWorkerThreadAtHalfVolume )
{
    SoundServiceInterface * sound = world().soundService;

    StopListener listener;
    std::int32_t fullPeak = 0;

    {
        // Streamed, so decoding happens in chunks on the worker thread instead of all at once.
        SoundBufferInterfacePtr buffer = sound->createSoundBufferFromFile( cs( "snd" ), cs( "music.ogg" ), cs( "oggSound" ), true );
        ASSERT_NE( buffer, nullptr );

        std::uint32_t id = sound->createSoundSource( true, buffer, ESST_MUSIC, true );
        ASSERT_NE( id, 0u );

        sound->setSourceListener( id, &listener );
        // Music volume is keyed by name; "Fade" is set back to 1 after this stream, before the
        // comparison sound.
        sound->setMusicVolume( cs( "Fade" ), 0.5f );
        ASSERT_TRUE( sound->play( id ) );

        world().playOut( listener, 4000 );
        EXPECT_TRUE( listener.stopped );

        // Restored before the second play, so the second burst is the full-volume reference.
        sound->setMusicVolume( cs( "Fade" ), 1.f );
        sound->releaseSoundSource( id );

        // A silent gap between the two sounds, so `bursts` reports them as two separate bursts.
        std::this_thread::sleep_for( std::chrono::milliseconds( 300 ) );

        // The same file whole at full volume, for the level to compare against.
        SoundBufferInterfacePtr whole = sound->createSoundBufferFromFile( cs( "snd" ), cs( "music.ogg" ), cs( "oggSound" ), false );
        ASSERT_NE( whole, nullptr );

        StopListener wholeListener;
        std::uint32_t wholeId = sound->createSoundSource( true, whole, ESST_MUSIC, false );
        sound->setSourceListener( wholeId, &wholeListener );
        ASSERT_TRUE( sound->play( wholeId ) );
        world().playOut( wholeListener, 4000 );
        sound->releaseSoundSource( wholeId );
    }

    std::vector<std::int16_t> samples = world().capture();
    std::vector<WaveCapture::Burst> bursts = WaveCapture::bursts( samples, 300, 2205 );

    // The stream ends when its worker has played every chunk; the whole buffer by the clock.
    ASSERT_EQ( bursts.size(), 2u );
    // 52920 frames / 44100 Hz is 1200 ms. The stream ends on its last chunk, so the tolerance is
    // tighter than for the clock-ended buffer.
    EXPECT_NEAR( bursts[0].milliseconds(), 1200.0, 40.0 );
    EXPECT_GT( bursts[1].milliseconds(), 1100.0 );
    EXPECT_LT( bursts[1].milliseconds(), 1240.0 );
    EXPECT_NEAR( WaveCapture::frequency( samples, bursts[0] ), 441.0, 10.0 );

    fullPeak = bursts[1].peak;
    // Half volume should halve the peak: for example, a full peak of 16000 and a streamed peak of
    // 8000 give 0.5.
    EXPECT_NEAR( static_cast<double>(bursts[0].peak) / fullPeak, 0.5, 0.05 );
}

TEST_F( SoundFromFileTest, BadFilesAreRefusedWithALogLine )
{
    SoundServiceInterface * sound = world().soundService;

    struct Case
    {
        const char * path;
        const char * type;
        bool stream;
        const char * message;
    };

    // In order: the file does not exist; a WAV under an image type gets no decoder; a truncated
    // WAV; a WAV decoded as Ogg; a mono Ogg loaded whole; and a mono WAV streamed. The last one
    // gets past the decoder and fails at the buffer.
    const Case cases[] = {
        { "none.wav", "wavSound", false, "SoundEngine::createSoundDecoder_: Can't open sound file snd:none.wav" },
        { "tone.wav", "pngImage", false, "SoundEngine::createSoundDecoder_: Can't create sound decoder for file snd:tone.wav" },
        { "cut.wav", "wavSound", false, "SoundEngine::createSoundDecoder_: Can't initialize sound decoder for file snd:cut.wav" },
        { "tone.wav", "oggSound", true, "SoundEngine::createSoundDecoder_: Can't initialize sound decoder for file snd:tone.wav" },
        { "mono.ogg", "oggSound", false, "SoundEngine::createSoundDecoder_: Can't initialize sound decoder for file snd:mono.ogg" },
        { "mono.wav", "wavSound", true, "SoundEngine::createSoundBufferFromFile: Can't create sound buffer for file snd:mono.wav" },
    };

    for( const Case & c : cases )
    {
        // Cleared for each case, so each message is matched only against that case's call.
        TestServices::get().logger().clear();

        // `<< c.path` names the failing case in the test output.
        EXPECT_EQ( sound->createSoundBufferFromFile( cs( "snd" ), cs( c.path ), cs( c.type ), c.stream ), nullptr ) << c.path;
        EXPECT_TRUE( logged( c.message ) ) << c.path;
    }
}

TEST_F( SoundFromFileTest, VolumesChangeAndSourcesStopWhileTheWorkerStreams )
{
    SoundServiceInterface * sound = world().soundService;

    // Three looping music streams, refilled on the worker thread while the main thread turns
    // volumes, pauses, stops and plays them again, frame after frame.
    std::vector<SoundBufferInterfacePtr> buffers;
    std::vector<std::uint32_t> ids;
    for( int index = 0; index != 3; ++index )
    {
        // Each source gets its own streamed buffer of the same file.
        buffers.push_back( sound->createSoundBufferFromFile( cs( "snd" ), cs( "music.ogg" ), cs( "oggSound" ), true ) );
        ASSERT_NE( buffers.back(), nullptr );

        ids.push_back( sound->createSoundSource( true, buffers.back(), ESST_MUSIC, true ) );
        ASSERT_NE( ids.back(), 0u );

        // Looping keeps the 1200 ms streams alive through all 60 frames.
        sound->setLoop( ids.back(), true );
        ASSERT_TRUE( sound->play( ids.back() ) );
    }

    auto last = std::chrono::steady_clock::now();
    for( int frame = 0; frame != 60; ++frame )
    {
        // Cycles 0, 1, 2. Since 6 is a multiple of 3, case 0 below always stops `ids[0]`, and case
        // 1 always pauses `ids[2]`.
        std::uint32_t id = ids[frame % 3];

        // Goes from 0.25 up to 0.70 in steps of 0.05; for example, frame 7 gives 0.25 + 0.35 =
        // 0.60.
        sound->setMusicVolume( cs( "Fade" ), 0.25f + 0.05f * (frame % 10) );
        // Goes from 1.0 down to 0.6; for example, frame 13 gives 13 % 5 = 3, so 0.7.
        sound->setVolume( id, 1.f - 0.1f * (frame % 5) );

        switch( frame % 6 )
        {
        case 0:
            EXPECT_TRUE( sound->stop( id ) );
            break;
        case 1:
            EXPECT_TRUE( sound->pause( ids[(frame + 1) % 3] ) );
            break;
        case 2:
            // Reached on frames 2, 8, 14 and so on; frame % 4 is 2, 0, 2 in turn, so mute
            // alternates on and off.
            sound->mute( frame % 4 == 2 );
            break;
        case 3:
            sound->getPosMs( id );
            break;
        // Frames with remainder 4 and 5 restart every source, including those just stopped or
        // paused.
        default:
            for( std::uint32_t each : ids )
            {
                sound->play( each );
            }
            break;
        }

        // A real pause, so each tick gets a measured elapsed time like a running frame loop.
        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );

        auto now = std::chrono::steady_clock::now();
        TestServices::get().threadService()->update();
        // The steady-clock difference converted to float milliseconds.
        sound->tick( std::chrono::duration<float, std::milli>( now - last ).count() );
        last = now;
    }

    // Unmuted and reset because the world is shared with the other tests.
    sound->mute( false );
    sound->setMusicVolume( cs( "Fade" ), 1.f );

    for( std::uint32_t id : ids )
    {
        // Every source must survive the churn and still stop and release cleanly.
        EXPECT_TRUE( sound->validSoundSource( id ) );
        EXPECT_TRUE( sound->stop( id ) );
        EXPECT_TRUE( sound->releaseSoundSource( id ) );
    }

    // Any error logged during the streaming and volume changes fails the test.
    EXPECT_EQ( "", TestServices::get().logger().text() );

    // Something was heard before the end.
    EXPECT_FALSE( WaveCapture::bursts( world().capture() ).empty() );
}
