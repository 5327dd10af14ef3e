// Prefetching on the worker thread through the real file, codec, cache and data services, and
// the texture manager and sound service taking the prefetched decoders.

#include "Support/Services/FolderServices.h"
#include "Support/Services/RenderTestEnvironment.h"

#include "Support/Codecs/PngFileWriter.h"
#include "Support/Codecs/SoundFileWriter.h"
#include "Support/Codecs/ZipPakWriter.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"
#include "Codecs/SoundDecoderWAV/SoundDecoderWAV.h"
#include "Codecs/FileGroupZip/FileGroupZip.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // s_pngAlive counts CountedPngDecoder objects that exist now and s_pngMade counts every one
    // ever built; tests reset only s_pngMade, so checks on s_pngAlive assume earlier tests left no
    // decoder alive.
    std::atomic<int> s_pngAlive( 0 );
    std::atomic<int> s_pngMade( 0 );

    // A PNG decoder that counts how many exist and how many were ever made.
    class CountedPngDecoder
        : public ImageDecoderPNG
    {
    public:
        CountedPngDecoder()
        {
            ++s_pngAlive;
            ++s_pngMade;
        }

        // Only the live count drops here, so s_pngMade minus s_pngAlive is the number already
        // destroyed.
        ~CountedPngDecoder() override
        {
            --s_pngAlive;
        }
    };

    // The payload TextDataflow fills in; the string is sized from the stream, so it keeps the
    // file's bytes as they are, embedded zeros included.
    class TextData
        : public DataInterface
    {
    public:
        std::string text;
    };

    // Loads a file as text; refuses one that starts with '!'.
    class TextDataflow
        : public DataflowInterface
    {
    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override { m_serviceProvider = _serviceProvider; }
        ServiceProviderInterface * getServiceProvider() const override { return m_serviceProvider; }
        bool initialize() override { return true; }

        // Each call makes a new TextData, and load casts its argument to TextData, so the data
        // given to load must come from this create.
        DataInterfacePtr create() override
        {
            return DataInterfacePtr( new FactorableUnique<TextData>() );
        }

        // Reads the whole stream into a string of its exact size, skipping the read for an empty
        // stream; a short read fails. The text is stored before the check, so refused data still
        // carries its bytes: "!refused" is kept but load returns false, while an empty file
        // succeeds.
        bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) override
        {
            std::string text( _stream->size(), '\0' );
            if( text.empty() == false && _stream->read( &text[0], _stream->size() ) != _stream->size() )
            {
                return false;
            }

            static_cast<TextData *>(_data.get())->text = text;

            return text.empty() == true || text[0] != '!';
        }

    private:
        // Kept only for the interface; load never uses it.
        ServiceProviderInterface * m_serviceProvider = nullptr;
    };

    // The worker's progress through a gated load. Relaxed on purpose: the test itself adds no
    // ordering between the threads that the engine does not make.
    std::atomic<bool> s_gateOpen( true );
    // The worker sets started on entering GatedDataflow::load and finished after it returns, so
    // the main thread can pump until it knows where the worker is.
    std::atomic<bool> s_gatedStarted( false );
    std::atomic<bool> s_gatedFinished( false );

    // Must run before a gated prefetch is queued, so the worker blocks inside load; it also clears
    // both flags, so a true left by an earlier test cannot satisfy a wait at once.
    void s_closeGate()
    {
        s_gateOpen.store( false, std::memory_order_relaxed );
        s_gatedStarted.store( false, std::memory_order_relaxed );
        s_gatedFinished.store( false, std::memory_order_relaxed );
    }

    // Loads like TextDataflow, but only once the gate is open.
    class GatedDataflow
        : public TextDataflow
    {
    public:
        // Marks the start first so the main thread can wait for it, then polls the gate every
        // millisecond, holding the worker inside this load until another thread opens it.
        bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) override
        {
            s_gatedStarted.store( true, std::memory_order_relaxed );

            while( s_gateOpen.load( std::memory_order_relaxed ) == false )
            {
                std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
            }

            bool successful = TextDataflow::load( _data, _stream );

            s_gatedFinished.store( true, std::memory_order_relaxed );

            return successful;
        }
    };

    // Two folders mounted as "pak" and "other", the codec service with "pngImage" and
    // "wavSound", the data service with "text", and the prefetcher, once per program.
    class PrefetchWorld
    {
    public:
        // A function-local static, built on first use and destroyed at program exit, so every test
        // shares one prefetcher; each test unfetches its own entries so the counts start at zero
        // for the next.
        static PrefetchWorld & get()
        {
            static PrefetchWorld world;
            return world;
        }

        // Created and registered in the constructor and read by the fixture in SetUp.
        PrefetcherServiceInterface * prefetcher = nullptr;

        // Writes the bytes in binary mode under the subfolder named by _group, truncating any file
        // already there; an empty group writes into the folder itself, as the zip test does for
        // its pak.
        void write( const char * _group, const char * _name, const std::string & _bytes )
        {
            std::ofstream( m_folders.folder() / _group / _name, std::ios::binary ) << _bytes;
        }

        const std::filesystem::path & folder() const
        {
            return m_folders.folder();
        }

        // Frames of about 5 ms until the condition holds, at most _frames of them.
        static bool pump( const std::function<bool()> & _done, std::uint32_t _frames = 1000 )
        {
            // With the default of 1000 frames of 5 ms, a wait gives up after about five seconds.
            return TestServices::get().updateThreadsUntil( _done, _frames, 5 );
        }

    private:
        // Any failure in the chain aborts the program, since no test can run without the data and
        // prefetcher services; the decoder factories and dataflows are registered only once both
        // are initialised.
        PrefetchWorld()
        {
            RenderTestEnvironment & env = RenderTestEnvironment::get();
            ServiceProviderInterface * provider = env.provider();

            // Called first so the thread and cache services exist before the data and prefetcher
            // services are created and initialised.
            TestServices::get().threadService();
            TestServices::get().cacheService();

            bool successful = serviceCreateDataService( &m_dataService )
                && provider->registerService( "DataService", m_dataService )
                && m_dataService->initialize()
                && serviceCreatePrefetcherService( &prefetcher )
                && provider->registerService( "PrefetcherService", prefetcher )
                && prefetcher->initialize();

            if( successful == false )
            {
                std::abort();
            }

            tessel::const_string png = env.name( "pngImage" );
            // The "pngImage" factory makes CountedPngDecoder, so every PNG decoder the codec
            // service creates for the prefetcher or the texture manager shows up in the two
            // counters.
            m_folders.codecService()->registerDecoder( png, DecoderFactoryInterfacePtr( new DecoderFactory<CountedPngDecoder>( provider, png ) ) );
            tessel::const_string wav = env.name( "wavSound" );
            m_folders.codecService()->registerDecoder( wav, DecoderFactoryInterfacePtr( new DecoderFactory<SoundDecoderWAV>( provider, wav ) ) );

            m_dataflow = new FactorableUnique<TextDataflow>();
            m_dataService->registerDataflow( env.name( "text" ), m_dataflow );
            m_gated = new FactorableUnique<GatedDataflow>();
            m_dataService->registerDataflow( env.name( "gated" ), m_gated );
        }

        // Takes things down in reverse: the prefetcher is finalised and one thread update runs
        // before it is unregistered and destroyed, and both dataflows are unregistered and
        // released before the data service is finalised and destroyed.
        ~PrefetchWorld()
        {
            ServiceProviderInterface * provider = RenderTestEnvironment::get().provider();

            prefetcher->finalize();
            TestServices::get().threadService()->update();
            provider->unregisterService( "PrefetcherService" );
            serviceDestroyPrefetcherService( prefetcher );

            m_dataService->unregisterDataflow( RenderTestEnvironment::get().name( "text" ) );
            m_dataflow = nullptr;
            m_dataService->unregisterDataflow( RenderTestEnvironment::get().name( "gated" ) );
            m_gated = nullptr;
            m_dataService->finalize();
            provider->unregisterService( "DataService" );
            serviceDestroyDataService( m_dataService );
        }

    private:
        // First made, last taken down.
        FolderServices m_folders{"dovaline-prefetch"};
        // Created by serviceCreateDataService in the constructor and destroyed in the destructor.
        DataServiceInterface * m_dataService = nullptr;
        // Holds each dataflow while it is registered; both are released only after
        // unregisterDataflow.
        DataflowInterfacePtr m_dataflow;
        DataflowInterfacePtr m_gated;
    };

    class PrefetcherManagerTest
        : public ::testing::Test
    {
    protected:
        // Interns the names the tests use and clears the log, so each test's log checks see only
        // its own lines.
        void SetUp() override
        {
            env = &RenderTestEnvironment::get();
            world = &PrefetchWorld::get();
            prefetcher = world->prefetcher;
            png = env->name( "pngImage" );
            wav = env->name( "wavSound" );
            text = env->name( "text" );
            pak = env->name( "pak" );
            other = env->name( "other" );
            env->logger().clear();
        }

        void TearDown() override
        {
            env->graveyard()->update( 1000.f );
        }

        // An RGBA PNG of _width x 4 pixels whose red bytes are _seed.
        void writePng( const char * _group, const char * _name, std::uint32_t _width, std::uint8_t _seed )
        {
            // Colour type 6 is RGBA in the PNG format, so a row holds _width times 4 bytes and the
            // image _width times 16: width 8 gives 128 bytes, of which every fourth, the red byte,
            // is _seed and the rest are 255.
            PngImage image;
            image.width = _width;
            image.height = 4;
            image.colorType = 6;
            image.rows.assign( _width * 4 * 4, 255 );
            for( std::size_t i = 0; i < image.rows.size(); i += 4 )
            {
                image.rows[i] = _seed;
            }

            world->write( _group, _name, writePngFile( image ) );
        }

        static std::uint32_t width( const ImageDecoderInterfacePtr & _decoder )
        {
            // Valid only for image decoders; the tests read the width to tell which file a decoder
            // was made from.
            return static_cast<const ImageCodecDataInfo *>(_decoder->getCodecDataInfo())->width;
        }

    protected:
        RenderTestEnvironment * env = nullptr;
        PrefetchWorld * world = nullptr;
        PrefetcherServiceInterface * prefetcher = nullptr;
        tessel::const_string png, wav, text, pak, other;
    };
}

TEST_F( PrefetcherManagerTest, PrefetchedDecoderIsTakenOnceByTheTextureManagerAndReleased )
{
    this->writePng( "pak", "hero.png", 8, 7 );
    tessel::const_string path = env->name( "hero.png" );

    // Reset so this test sees only the decoder its own prefetch makes.
    s_pngMade = 0;

    ASSERT_TRUE( prefetcher->prefetchImageDecoder( pak, path, png ) );

    ImageDecoderInterfacePtr early;
    // Asked before any frame is pumped, the prefetcher is expected to have nothing ready yet.
    EXPECT_FALSE( prefetcher->getImageDecoder( pak, path, png, early ) );

    // One entry and one decoder built: the worker made exactly one decoder for the prefetch.
    ASSERT_TRUE( PrefetchWorld::pump( [&] { return prefetcher->getPrefetcherDebugInfo().decoderCount == 1; } ) );
    EXPECT_EQ( 1, s_pngMade.load() );
    EXPECT_EQ( 1, s_pngAlive.load() );

    // loadTexture is expected to take the prefetched decoder rather than open the file; the live
    // count then falling to zero shows that neither the prefetcher nor the texture manager still
    // holds it.
    RenderTextureInterfacePtr texture = env->textureManager()->loadTexture( pak, path, png );
    ASSERT_TRUE( texture != nullptr );
    EXPECT_EQ( 8u, texture->getWidth() );

    // The texture came from the prefetched decoder: no second decoder, and none left alive.
    EXPECT_EQ( 1, s_pngMade.load() );
    EXPECT_EQ( 0, s_pngAlive.load() );

    // Handed out once: a later caller loads the file itself.
    ImageDecoderInterfacePtr again;
    EXPECT_FALSE( prefetcher->getImageDecoder( pak, path, png, again ) );

    // The entry stays counted until unfetched.
    EXPECT_EQ( 1u, prefetcher->getPrefetcherDebugInfo().decoderCount );
    prefetcher->unfetchImageDecoder( pak, path, png );
    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().decoderCount );
    // Both spellings are checked because the engine's own messages use "invalide".
    EXPECT_FALSE( env->logger().contains( "invalid" ) || env->logger().contains( "invalide" ) );
}

TEST_F( PrefetcherManagerTest, EntriesAreKeyedByGroupPathAndType )
{
    // The two files differ in width, 6 and 10, so width() shows which group's file each decoder
    // read.
    this->writePng( "pak", "same.png", 6, 1 );
    this->writePng( "other", "same.png", 10, 2 );
    tessel::const_string path = env->name( "same.png" );

    ASSERT_TRUE( prefetcher->prefetchImageDecoder( pak, path, png ) );
    ASSERT_TRUE( prefetcher->prefetchImageDecoder( other, path, png ) );
    ASSERT_TRUE( PrefetchWorld::pump( [&] { return prefetcher->getPrefetcherDebugInfo().decoderCount == 2; } ) );

    // The same path under another type is not the prefetched entry.
    ImageDecoderInterfacePtr wrongType;
    // Same group and path, but the "wavSound" type does not match the entry.
    EXPECT_FALSE( prefetcher->getImageDecoder( pak, path, wav, wrongType ) );

    ImageDecoderInterfacePtr fromPak;
    ImageDecoderInterfacePtr fromOther;
    ASSERT_TRUE( prefetcher->getImageDecoder( pak, path, png, fromPak ) );
    ASSERT_TRUE( prefetcher->getImageDecoder( other, path, png, fromOther ) );
    EXPECT_EQ( 6u, width( fromPak ) );
    EXPECT_EQ( 10u, width( fromOther ) );
    // Each group's entry has its own decoder.
    EXPECT_NE( fromPak.get(), fromOther.get() );

    prefetcher->unfetchImageDecoder( pak, path, png );
    prefetcher->unfetchImageDecoder( other, path, png );
    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().decoderCount );
}

TEST_F( PrefetcherManagerTest, UseCountKeepsTheEntryUntilTheLastUnfetch )
{
    this->writePng( "pak", "twice.png", 4, 3 );
    tessel::const_string path = env->name( "twice.png" );

    // Never prefetched: ignored.
    prefetcher->unfetchImageDecoder( pak, path, png );

    // Two prefetches give the entry a use count of 2, and one unfetch before the worker has run
    // leaves 1, so the entry stays and still loads.
    ASSERT_TRUE( prefetcher->prefetchImageDecoder( pak, path, png ) );
    ASSERT_TRUE( prefetcher->prefetchImageDecoder( pak, path, png ) );
    prefetcher->unfetchImageDecoder( pak, path, png );

    ASSERT_TRUE( PrefetchWorld::pump( [&] { return prefetcher->getPrefetcherDebugInfo().decoderCount == 1; } ) );

    // The last unfetch removes the entry at once, and a later get finds nothing.
    prefetcher->unfetchImageDecoder( pak, path, png );
    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().decoderCount );

    ImageDecoderInterfacePtr decoder;
    EXPECT_FALSE( prefetcher->getImageDecoder( pak, path, png, decoder ) );
}

TEST_F( PrefetcherManagerTest, FailuresLogOnceAndLeaveTheEntryUntilUnfetch )
{
    this->writePng( "pak", "broken.png", 4, 3 );
    // Overwrites the PNG just written, leaving a file that opens but does not decode.
    world->write( "pak", "broken.png", "not a png at all" );

    struct Case
    {
        const char * group;
        const char * path;
        const char * message;
    };

    // One case per stage: a group that is not mounted, a file missing from a mounted group, and a
    // file that opens but does not decode.
    const Case cases[] = {
        {"nowhere", "a.png", "FileEngine::openInputFile can't get group 'nowhere'"},
        {"pak", "missing.png", "ThreadTaskPrefetcherTextureDecoder::_onRun: invalide open file 'pak':'missing.png'"},
        {"pak", "broken.png", "ThreadTaskPrefetcherTextureDecoder::_onMain: decoder for file 'broken.png' was not initialize"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.path );
        env->logger().clear();

        tessel::const_string group = env->name( c.group );
        tessel::const_string path = env->name( c.path );

        ASSERT_TRUE( prefetcher->prefetchImageDecoder( group, path, png ) );
        // Pumps until the task's message appears, so each case's failure is known to have happened
        // on the worker.
        ASSERT_TRUE( PrefetchWorld::pump( [&] { return env->logger().contains( c.message ); } ) );

        // A few more frames: the entry never becomes ready and logs nothing more.
        PrefetchWorld::pump( [] { return false; }, 20 );
        ImageDecoderInterfacePtr decoder;
        EXPECT_FALSE( prefetcher->getImageDecoder( group, path, png, decoder ) );
        // The layers below may log their own cause; the task logs its message once.
        std::vector<std::string> lines = env->logger().take();
        // Exactly one line holds the task's message, although other lines may give the cause from
        // the layers below.
        EXPECT_EQ( 1, std::count_if( lines.begin(), lines.end(), [&]( const std::string & _line ) { return _line.find( c.message ) != std::string::npos; } ) );

        // Each case is unfetched, so the count at the end checks that no failed entry lingers.
        prefetcher->unfetchImageDecoder( group, path, png );
    }

    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().decoderCount );
}

TEST_F( PrefetcherManagerTest, DataIsSharedAndCountedAndSoundsAreNotCounted )
{
    world->write( "pak", "frames.txt", "frame data" );
    // The leading '!' makes TextDataflow refuse this file.
    world->write( "pak", "bad.txt", "!refused" );
    SoundFileWriter::Wav wave;
    wave.data = SoundFileWriter::pcm16( 441.f, 4410, 2, 44100 );
    world->write( "pak", "tone.wav", SoundFileWriter::wav( wave ) );

    tessel::const_string frames = env->name( "frames.txt" );
    tessel::const_string bad = env->name( "bad.txt" );
    tessel::const_string tone = env->name( "tone.wav" );

    ASSERT_TRUE( prefetcher->prefetchData( pak, frames, text ) );
    ASSERT_TRUE( prefetcher->prefetchData( pak, bad, text ) );
    ASSERT_TRUE( prefetcher->prefetchSoundDecoder( pak, tone, wav ) );

    SoundDecoderInterfacePtr sound;
    // The refused file counts among the two data entries; getSoundDecoder inside the condition
    // fills sound on the frame it becomes ready.
    ASSERT_TRUE( PrefetchWorld::pump( [&] { return prefetcher->getPrefetcherDebugInfo().dataCount == 2 && prefetcher->getSoundDecoder( pak, tone, wav, sound ); } ) );

    // Sound decoders are not counted with image decoders.
    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().decoderCount );

    DataInterfacePtr first;
    DataInterfacePtr second;
    ASSERT_TRUE( prefetcher->getData( pak, frames, text, first ) );
    ASSERT_TRUE( prefetcher->getData( pak, frames, text, second ) );
    // Unlike an image decoder, prefetched data is handed out again, as the same object each time.
    EXPECT_EQ( first.get(), second.get() );
    EXPECT_EQ( "frame data", static_cast<TextData *>(first.get())->text );

    DataInterfacePtr refused;
    // The refused entry is counted but never handed out.
    EXPECT_FALSE( prefetcher->getData( pak, bad, text, refused ) );

    // The sound decoder is ready to decode from its prefetched memory.
    std::vector<char> samples( 400 );
    EXPECT_EQ( samples.size(), sound->decode( samples.data(), samples.size() ) );

    prefetcher->unfetchData( pak, frames, text );
    prefetcher->unfetchData( pak, bad, text );
    prefetcher->unfetchSoundDecoder( pak, tone, wav );

    // A result handed out lives on with its holder after unfetch.
    EXPECT_EQ( "frame data", static_cast<TextData *>(first.get())->text );
    // Unfetching the refused entry also removes it from the count.
    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().dataCount );
}

TEST_F( PrefetcherManagerTest, UnfetchBeforeTheWorkerRanCancelsTheTask )
{
    this->writePng( "pak", "dropped.png", 4, 9 );
    tessel::const_string path = env->name( "dropped.png" );

    s_pngMade = 0;
    // Unfetched straight after queuing, before any frame lets the worker run.
    ASSERT_TRUE( prefetcher->prefetchImageDecoder( pak, path, png ) );
    prefetcher->unfetchImageDecoder( pak, path, png );

    // Let the queue drain: the cancelled task leaves nothing behind.
    PrefetchWorld::pump( [] { return false; }, 20 );
    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().decoderCount );
    // No decoder survives and nothing is logged, so the cancelled task either never ran or threw
    // its result away quietly.
    EXPECT_EQ( 0, s_pngAlive.load() );
    EXPECT_TRUE( env->logger().take().empty() );
}

TEST_F( PrefetcherManagerTest, FinalizeWaitsForTheTaskTheWorkerRuns )
{
    world->write( "pak", "slow.txt", "slow data" );
    tessel::const_string gated = env->name( "gated" );

    // A second prefetcher: its queue feeds the same worker thread.
    PrefetcherServiceInterface * second = nullptr;
    ASSERT_TRUE( serviceCreatePrefetcherService( &second ) );
    second->setServiceProvider( env->provider() );
    ASSERT_TRUE( second->initialize() );

    // The gate is closed before queuing so the worker blocks inside the load.
    s_closeGate();
    ASSERT_TRUE( second->prefetchData( pak, env->name( "slow.txt" ), gated ) );
    // Waits until the worker is inside GatedDataflow::load.
    ASSERT_TRUE( PrefetchWorld::pump( [] { return s_gatedStarted.load( std::memory_order_relaxed ); } ) );

    // Opens the gate from another thread after 100 ms, because the main thread is about to block
    // in finalize; without it, finalize would never return.
    std::thread opener( [] {
        std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
        s_gateOpen.store( true, std::memory_order_relaxed );
    } );

    // The task is inside a packet on the worker: finalize returns only once it is done.
    second->finalize();
    // finalize returned only after the gated load had finished.
    EXPECT_TRUE( s_gatedFinished.load( std::memory_order_relaxed ) );

    opener.join();
    // A few frames for the worker to finish with the packet before the service is destroyed.
    PrefetchWorld::pump( [] { return false; }, 5 );
    serviceDestroyPrefetcherService( second );
    EXPECT_EQ( "", env->logger().text() );
}

TEST_F( PrefetcherManagerTest, KeysComparedWhileTheWorkerReadsItsPath )
{
    world->write( "pak", "shared.txt", "shared data" );
    tessel::const_string gated = env->name( "gated" );

    // The game's name for the file, held in many places; the prefetch goes in under a name of
    // its own with the same text.
    tessel::const_string path = env->name( "shared.txt" );
    // Sixteen copies give the game's name far more references than the prefetch's own name, which
    // was interned separately with the same text.
    std::vector<tessel::const_string> holders( 16, path );

    s_closeGate();
    ASSERT_TRUE( prefetcher->prefetchData( pak, env->name( "shared.txt" ), gated ) );
    ASSERT_TRUE( PrefetchWorld::pump( [] { return s_gatedStarted.load( std::memory_order_relaxed ); } ) );

    // Looked up by the widely held name while the worker has the file open: the two names are
    // found equal, and the main thread must not change what the worker reads.
    DataInterfacePtr data;
    // The gate is still closed, so nothing is ready yet; the lookup compares the two names while
    // the worker reads its path.
    EXPECT_FALSE( prefetcher->getData( pak, path, gated, data ) );
    EXPECT_STREQ( "shared.txt", path.c_str() );

    s_gateOpen.store( true, std::memory_order_relaxed );
    // Once the gate opens, pumps until the data is found under the widely held name.
    ASSERT_TRUE( PrefetchWorld::pump( [&] { return prefetcher->getData( pak, path, gated, data ); } ) );
    EXPECT_EQ( "shared data", static_cast<TextData *>(data.get())->text );

    prefetcher->unfetchData( pak, path, gated );
    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().dataCount );
}

TEST_F( PrefetcherManagerTest, ZipPathsLookedUpOnTheWorkerWhileTheMainThreadNamesThemAgain )
{
    // A zip pak in the application folder, its files stored and deflated in turn.
    const int files = 24;
    auto fileName = []( int _index ) { return "Data/part_" + std::to_string( _index ) + ".txt"; };
    auto fileText = []( int _index ) { return "part " + std::to_string( _index ) + std::string( 40 + _index, 'x' ); };

    ZipPakWriter writer;
    for( int i = 0; i != files; ++i )
    {
        // Zip method 0 stores a file as it is and method 8 deflates it, so even-numbered files are
        // stored and odd ones deflated.
        writer.add( fileName( i ), fileText( i ), i % 2 == 0 ? 0 : 8 );
    }
    // An empty group puts game.pak straight in the shared folder, where the unnamed "dir" group
    // finds it.
    world->write( "", "game.pak", writer.build() );

    FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( env->provider() );
    tessel::const_string zippak = env->name( "zippak" );
    fileService->registerFileGroupFactory( env->name( "zip" ), new FactorableUnique<FactoryDefault<FileGroupZip>>() );
    // The folder is mounted as the unnamed group with a trailing separator, so the name "game.pak"
    // resolves inside it.
    ASSERT_TRUE( fileService->mountFileSystem( tessel::const_string::none(), env->name( (world->folder().string() + "/").c_str() ), env->name( "dir" ) ) );
    ASSERT_TRUE( fileService->mountFileSystem( zippak, env->name( "game.pak" ), env->name( "zip" ) ) );
    // Cleared after mounting so the final empty-log check covers only the prefetching.
    env->logger().clear();

    for( int i = 0; i != files; ++i )
    {
        // Text sizes run from 47 bytes for part 0 to 70 for part 23, so entries differ in size and
        // content.
        ASSERT_TRUE( prefetcher->prefetchData( zippak, env->name( fileName( i ).c_str() ), text ) );
    }

    // Meanwhile the game names the same files again, many times over: each new name is
    // compared with the pak's table, whose names the worker compares its paths with, and one
    // with more references than a table name's group takes that group over.
    auto ready = [&] { return prefetcher->getPrefetcherDebugInfo().dataCount == std::uint32_t( files ); };
    std::uint32_t rounds = 0;
    bool allReady = false;
    // At most 2000 rounds of one frame each.
    for( ; rounds != 2000 && allReady == false; ++rounds )
    {
        for( int i = 0; i != files; ++i )
        {
            tessel::const_string name = env->name( fileName( i ).c_str() );
            // Holds between 1 and 6 extra references to the name, changing each round: round 7
            // holds 2.
            std::vector<tessel::const_string> held( 1 + rounds % 6, name );

            // The lookup that compares this name with the pak's table while the worker compares
            // its own paths.
            EXPECT_TRUE( fileService->existFile( zippak, name, nullptr ) );
        }

        allReady = PrefetchWorld::pump( ready, 1 );
    }

    // On failure the round count is printed.
    EXPECT_TRUE( allReady ) << rounds;

    for( int i = 0; i != files; ++i )
    {
        tessel::const_string name = env->name( fileName( i ).c_str() );
        DataInterfacePtr data;
        // Each file comes back under its fresh name with its own text, then is unfetched.
        ASSERT_TRUE( prefetcher->getData( zippak, name, text, data ) ) << fileName( i );
        EXPECT_EQ( fileText( i ), static_cast<TextData *>(data.get())->text );
        prefetcher->unfetchData( zippak, name, text );
    }

    EXPECT_EQ( 0u, prefetcher->getPrefetcherDebugInfo().dataCount );
    EXPECT_EQ( "", env->logger().text() );

    // Unmounted in reverse order of mounting, and the factory unregistered last.
    fileService->unmountFileGroup( zippak );
    fileService->unmountFileGroup( tessel::const_string::none() );
    fileService->unregisterFileGroupFactory( env->name( "zip" ) );
}

TEST( PrefetcherManagerWithoutThreads, PrefetchAndGetAnswerFalse )
{
    RenderTestEnvironment & env = RenderTestEnvironment::get();

    // Not initialised: no queue, as when threads are unavailable.
    PrefetcherServiceInterface * lone = nullptr;
    // Left uninitialised, so the prefetcher has no queue.
    ASSERT_TRUE( serviceCreatePrefetcherService( &lone ) );
    lone->setServiceProvider( env.provider() );

    tessel::const_string group = env.name( "pak" );
    tessel::const_string path = env.name( "x.png" );
    tessel::const_string type = env.name( "pngImage" );

    // Without a queue every prefetch is refused, for each of the three kinds.
    EXPECT_FALSE( lone->prefetchImageDecoder( group, path, type ) );
    EXPECT_FALSE( lone->prefetchSoundDecoder( group, path, type ) );
    EXPECT_FALSE( lone->prefetchData( group, path, type ) );

    ImageDecoderInterfacePtr decoder;
    DataInterfacePtr data;
    EXPECT_FALSE( lone->getImageDecoder( group, path, type, decoder ) );
    EXPECT_FALSE( lone->getData( group, path, type, data ) );
    EXPECT_EQ( 0u, lone->getPrefetcherDebugInfo().decoderCount );

    // finalize on a service never initialised, and destroying a null pointer, are both expected to
    // return without harm.
    lone->finalize();
    serviceDestroyPrefetcherService( lone );
    serviceDestroyPrefetcherService( nullptr );
}
