// The program's two particle services in front of the particle systems that plug-ins register:
// opening effect files, asking the system for containers, and the frame's particle budget.

#include "Services/ParticleEngine/ParticleEngine.h"
#include "Services/ParticleEngine2/ParticleEngine2.h"

#include "Support/TestParticleContainer.h"
#include "Support/TestServices.h"

#include "Support/Codecs/MemoryFileGroup.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Particle/ParticleSystemInterface.h"
#include "Interface/Particle/ParticleSystemInterface2.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Interns _text through the shared test provider's stringizer, taking its length with strlen,
    // so _text must be a non-null, NUL-terminated string.
    tessel::const_string s_cs( const char * _text )
    {
        return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
    }

    // Reads the whole stream into a string sized from size(). Any part that read does not fill
    // stays as NUL characters.
    std::string s_read( const InputStreamInterfacePtr & _stream )
    {
        std::string bytes( _stream->size(), '\0' );
        _stream->read( &bytes[0], static_cast<std::uint32_t>(bytes.size()) );

        return bytes;
    }

    // Container that the recording systems return. It holds the bytes read from the file, so tests
    // can compare them with the file's text.
    class TestContainer
        : public TestParticleContainer
    {
    public:
        std::string bytes;
    };

    // A particle system that writes down what it was given, and answers as told.
    class RecordingSystem
        : public ServiceBase<ParticleSystemInterface>
    {
    public:
        bool initialize() override { return true; }
        void finalize() override {}

        // Counts every request, including those answered with null, so a test can tell whether the
        // engine reached the system at all.
        ParticleEmitterContainerInterfacePtr createParticleEmitterContainer() override
        {
            ++creates;

            return makeContainer == true ? new FactorableUnique<TestContainer>() : nullptr;
        }

        bool loadParticleEmitterContainerFromMemory( const ParticleEmitterContainerInterfacePtr & _container, const InputStreamInterfacePtr & _stream ) override
        {
            // The static cast relies on the engine passing in the TestContainer this system made
            // above.
            static_cast<TestContainer *>(_container.get())->bytes = s_read( _stream );

            // Returns loads: when it is false, the engine reports that it can't load the
            // container.
            return loads;
        }

        bool makeContainer = true;
        bool loads = true;
        int creates = 0;
    };

    class RecordingSystem2
        : public ServiceBase<ParticleSystemInterface2>
    {
    public:
        ParticleEmitterContainerInterfacePtr createParticleEmitterContainer( const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator ) override
        {
            // The archivator is kept before the makeContainer check, so a test can see what the
            // engine passed even when no container is made.
            archivator = _archivator;

            if( makeContainer == false )
            {
                return nullptr;
            }

            TestContainer * container = new FactorableUnique<TestContainer>();
            container->bytes = s_read( _stream );

            return container;
        }

        bool makeContainer = true;
        ArchivatorInterfacePtr archivator;
    };

    // The file service with the memory group "fx", and the archive service with lz4, for the
    // whole program.
    struct ParticleWorld
    {
        ParticleWorld()
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();

            FileServiceInterface * fileService = services.add<FileServiceInterface>( &serviceCreateFileService );
            fileService->initialize();

            FactoryPtr memoryGroups = new FactorableUnique<FactoryDefault<MemoryFileGroup>>();
            fileService->registerFileGroupFactory( s_cs( "memory" ), memoryGroups );
            fileService->mountFileSystem( s_cs( "fx" ), s_cs( "fx/" ), s_cs( "memory" ) );

            // The memory files are keyed by full path under the mount's folder. The group fx
            // therefore opens fire.ptc, while none.ptc stays missing.
            MemoryFileGroup::files()["fx/fire.ptc"] = "FIRE";

            archives = services.add<ArchiveServiceInterface>( &serviceCreateArchiveService );

            // The lz4 plugin is initialized with the shared provider. ParticleEngine2's initialize
            // depends on the lz4 archivator it makes available, as the second service test shows.
            initPluginLZ4( &lz4 );
            lz4->initialize( provider );

            // Setup messages are cleared so the tests' logged checks match only their own output.
            services.logger().clear();
        }

        ArchiveServiceInterface * archives = nullptr;
        PluginInterface * lz4 = nullptr;
    };

    ParticleWorld & s_world()
    {
        // Built on first use and held by a static pointer that is never deleted, so the services
        // it adds stay in place across every test.
        static ParticleWorld * world = new ParticleWorld();

        return *world;
    }

    class ParticleEngineTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Builds the shared world before the engines are given the provider; the engines
            // themselves are not initialized here.
            s_world();

            provider = TestServices::get().provider();
            engine.setServiceProvider( provider );
            engine2.setServiceProvider( provider );

            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            // Systems registered by a test live on its stack, so both names are unregistered after
            // each test, whether or not it registered them.
            provider->unregisterService( "ParticleSystem" );
            provider->unregisterService( "ParticleSystem2" );
        }

        static bool logged( const char * _text )
        {
            return TestServices::get().logger().contains( _text );
        }

    protected:
        ServiceProviderInterface * provider = nullptr;
        ParticleEngine engine;
        ParticleEngine2 engine2;
    };

    TEST_F( ParticleEngineTest, TheBudgetIsRenewedEachFrameAndNeverSpent )
    {
        EXPECT_EQ( engine.getMaxParticlesCount(), 2000u );

        // Nothing available before the first frame.
        EXPECT_EQ( engine.renderParticlesCount( 10 ), 0u );

        engine.update();
        // renderParticlesCount(n) answers the budget less n without spending it: two asks for 500
        // both give 1500, and 2000 leaves 0.
        EXPECT_EQ( engine.renderParticlesCount( 500 ), 1500u );
        EXPECT_EQ( engine.renderParticlesCount( 500 ), 1500u );
        EXPECT_EQ( engine.renderParticlesCount( 2000 ), 0u );

        // More than the budget leaves nothing; it never wraps round to a large budget.
        EXPECT_EQ( engine.renderParticlesCount( 2500 ), 0u );

        // A new maximum takes effect at the next update. Just after setting 100 the budget is
        // still 2000, so 2000 - 50 = 1950; after update it is 100 - 50 = 50.
        engine.setMaxParticlesCount( 100 );
        EXPECT_EQ( engine.renderParticlesCount( 50 ), 1950u );
        engine.update();
        EXPECT_EQ( engine.renderParticlesCount( 50 ), 50u );

        engine2.update();
        EXPECT_EQ( engine2.getMaxParticlesCount(), 2000u );
        // The second service keeps the same rule: 2000 - 1999 = 1, and 4000, being over the
        // budget, gives 0.
        EXPECT_EQ( engine2.renderParticlesCount( 1999 ), 1u );
        EXPECT_EQ( engine2.renderParticlesCount( 4000 ), 0u );
    }

    TEST_F( ParticleEngineTest, TheFirstServiceOpensTheFileAndHasTheSystemFillAContainer )
    {
        // A missing file, with or without a particle system.
        EXPECT_EQ( engine.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "none.ptc" ) ), nullptr );
        EXPECT_TRUE( logged( "ParticleEngine fx can't open file none.ptc" ) );

        // Without a particle system the file opens and nothing more happens.
        TestServices::get().logger().clear();
        EXPECT_EQ( engine.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) ), nullptr );
        // The file is opened first, and with no system registered the service returns null without
        // logging anything.
        EXPECT_TRUE( TestServices::get().logger().entries().empty() );

        RecordingSystem system;
        ASSERT_TRUE( provider->registerService( "ParticleSystem", &system ) );

        ParticleEmitterContainerInterfacePtr container = engine.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) );
        ASSERT_NE( container, nullptr );
        EXPECT_EQ( static_cast<TestContainer *>(container.get())->bytes, "FIRE" );

        TestServices::get().logger().clear();
        EXPECT_EQ( engine.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "none.ptc" ) ), nullptr );
        EXPECT_TRUE( logged( "ParticleEngine fx can't open file none.ptc" ) );
        // A missing file fails before the system is asked, so the creates count is still the one
        // from the successful open.
        EXPECT_EQ( system.creates, 1 );

        // The two failure modes are checked in turn, each with its own message: first loading
        // fails after a container was made, then no container is made at all.
        system.loads = false;
        EXPECT_EQ( engine.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) ), nullptr );
        EXPECT_TRUE( logged( "ParticleEngine::createEmitterContainerFromFile can't load emitter container 'fire.ptc'" ) );

        system.makeContainer = false;
        EXPECT_EQ( engine.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) ), nullptr );
        EXPECT_TRUE( logged( "ParticleEngine::createEmitterContainerFromFile can't create emitter container 'fire.ptc'" ) );

        // A system that went is not called again: the service asks for it each time.
        provider->unregisterService( "ParticleSystem" );
        const int creates = system.creates;
        EXPECT_EQ( engine.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) ), nullptr );
        EXPECT_EQ( system.creates, creates );
    }

    TEST_F( ParticleEngineTest, TheSecondServiceHandsItsSystemTheLz4Archivator )
    {
        // Without the archive service's lz4 the service does not start.
        {
            // The lz4 archivator is taken out and put back afterwards, so the shared archive
            // service is left as the other tests expect.
            ArchivatorInterfacePtr lz4 = s_world().archives->getArchivator( s_cs( "lz4" ) );
            s_world().archives->unregisterArchivator( s_cs( "lz4" ) );

            ParticleEngine2 lonely;
            lonely.setServiceProvider( provider );
            // initialize fails when the archivator lookup finds no lz4.
            EXPECT_FALSE( lonely.initialize() );

            s_world().archives->registerArchivator( s_cs( "lz4" ), lz4 );
        }

        ASSERT_TRUE( engine2.initialize() );

        // No deliverable registers a second system: a file opens, no container comes.
        EXPECT_EQ( engine2.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) ), nullptr );
        EXPECT_EQ( engine2.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "none.ptc" ) ), nullptr );
        EXPECT_TRUE( logged( "ParticleEngine fx can't open file none.ptc" ) );

        RecordingSystem2 system;
        ASSERT_TRUE( provider->registerService( "ParticleSystem2", &system ) );

        ParticleEmitterContainerInterfacePtr container = engine2.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) );
        ASSERT_NE( container, nullptr );
        EXPECT_EQ( static_cast<TestContainer *>(container.get())->bytes, "FIRE" );
        // The system receives the same lz4 archivator that the archive service holds.
        EXPECT_EQ( system.archivator, s_world().archives->getArchivator( s_cs( "lz4" ) ) );

        system.makeContainer = false;
        EXPECT_EQ( engine2.createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.ptc" ) ), nullptr );
        EXPECT_TRUE( logged( "ParticleEngine can't create emitter container 'fire.ptc'" ) );

        // engine2 was initialized in this test, so it is finalized here; TearDown only unregisters
        // the systems.
        engine2.finalize();
    }
}
