// Emitter containers filled from effect files: names and preloaded instances, the folder walk,
// atlases, validation, and what a refused file leaves behind.

#include "Support/Flarewick/FlarewickFixture.h"
#include "Support/TestServices.h"

#include <string>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // The helpers load, file, visitNames, logged, container and liveHandles all come from
    // FlarewickFixture.
    typedef FlarewickFixture AstralaxEmitterContainerTest;

    // One atlas and one emitter with a count of 3, shared by several tests.
    const char * s_spark =
        "atlas sparks.png\n"
        "emitter Spark[3]\n"
        "  position 12 34\n"
        "  type\n"
        "  end\n"
        "end\n";

    TEST_F( AstralaxEmitterContainerTest, ANameWithACountIsListedByItsBaseNameAndHandsOutThatManyAtOnce )
    {
        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file( s_spark ) );

        // visitNames gives emitters by base name first, then atlases with an atlas: prefix.
        EXPECT_EQ( FlarewickFixture::visitNames( container ), (std::vector<std::string>{"Spark", "atlas:sparks.png"}) );

        const AstralaxEmitterContainer::EmitterDesc & desc = this->container( container )->getEmitterDescs()[0];
        EXPECT_FALSE( desc.duplicateOnDemand );
        // The bracketed count makes three instances up front and turns off duplicating on demand.
        EXPECT_EQ( desc.preloadedIds.size(), 3u );

        std::vector<ParticleEmitterInterfacePtr> emitters;
        for( int index = 0; index != 3; ++index )
        {
            emitters.push_back( container->createEmitter( this->cs( "Spark" ) ) );
            ASSERT_NE( emitters.back(), nullptr );

            // Each starts where the file puts it; without a background the emitter is moved to
            // the node's place, so the plug-in places it at the origin.
            mt::vec3f position;
            emitters.back()->getPosition( position );
            // x is 0, not the file's 12, for each of the three.
            EXPECT_FLOAT_EQ( position.x, 0.f );
        }

        // A fourth while three live: none left.
        EXPECT_EQ( container->createEmitter( this->cs( "Spark" ) ), nullptr );
        // The bracketed file name is no key; only the base name is looked up.
        EXPECT_EQ( container->createEmitter( this->cs( "Spark[3]" ) ), nullptr );

        // One goes back, and the next request gets its handle.
        const HM_EMITTER returned = static_cast<AstralaxEmitter *>(emitters[1].get())->getId();
        // Releasing an emitter puts its handle at the end of the preloaded list, where the next
        // request takes it.
        emitters[1] = nullptr;
        EXPECT_EQ( desc.preloadedIds.back(), returned );

        ParticleEmitterInterfacePtr again = container->createEmitter( this->cs( "Spark" ) );
        ASSERT_NE( again, nullptr );
        EXPECT_EQ( static_cast<AstralaxEmitter *>(again.get())->getId(), returned );

        EXPECT_EQ( container->createEmitter( this->cs( "Nothing" ) ), nullptr );
    }

    TEST_F( AstralaxEmitterContainerTest, ANameWithoutInstancesDuplicatesOnEveryRequest )
    {
        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file(
            "emitter Smoke\nend\n"
            "emitter Fog[0]\nend\n" ) );

        ASSERT_EQ( this->container( container )->getEmitterDescs().size(), 2u );
        // A count of 0 counts as none: Fog duplicates on demand like Smoke, and its stored name
        // drops the brackets.
        EXPECT_TRUE( this->container( container )->getEmitterDescs()[1].duplicateOnDemand );
        EXPECT_STREQ( this->container( container )->getEmitterDescs()[1].name, "Fog" );

        // nextHandle marks where new library handles start, so liveHandles counts only those made
        // by this test.
        const HM_EMITTER before = FlarewickFixture::nextHandle();

        std::vector<ParticleEmitterInterfacePtr> emitters;
        for( int index = 0; index != 5; ++index )
        {
            emitters.push_back( container->createEmitter( this->cs( index % 2 == 0 ? "Smoke" : "Fog" ) ) );
            ASSERT_NE( emitters.back(), nullptr );
        }

        // Five requests make five duplicates, three of Smoke and two of Fog.
        EXPECT_EQ( FlarewickFixture::liveHandles( before, FlarewickFixture::nextHandle() ).size(), 5u );

        // A duplicate goes with its emitter.
        emitters.clear();
        EXPECT_TRUE( FlarewickFixture::liveHandles( before, FlarewickFixture::nextHandle() ).empty() );
    }

    // Any bad name fails the load of the whole file, with a log line at each level from the
    // emitter up to the container.
    TEST_F( AstralaxEmitterContainerTest, BadCountsAndLongNamesFailTheWholeLoad )
    {
        struct Case
        {
            std::string name;
            std::string message;
        };

        // A 31-character base fits alone, while a 32-character name, or a 31-character base with a
        // count, is refused for its length.
        const std::string base31( 31, 'B' );
        const std::string full32( 32, 'F' );

        // An empty count, a negative one, letters, the largest 32-bit value, 1025 above the bound
        // of 1024, and the two long names.
        const Case cases[] = {
            {"Spark[]", "AstralaxParticleSystem::loadEmitter invalid emitterName Spark[] (maybe len > 32)"},
            {"Spark[-1]", "AstralaxParticleSystem::loadEmitter invalid emitterName Spark[-1] (maybe len > 32)"},
            {"Spark[four]", "AstralaxParticleSystem::loadEmitter invalid emitterName Spark[four] (maybe len > 32)"},
            {"Spark[4294967295]", "AstralaxParticleSystem::loadEmitter invalid emitterName Spark[4294967295] (maybe len > 32)"},
            {"Spark[1025]", "AstralaxParticleSystem::loadEmitter invalid emitterName Spark[1025] (maybe len > 32)"},
            {full32, "AstralaxParticleSystem::loadEmitter invalid emitterName " + full32 + " (maybe len > 32)"},
            {base31 + "[2]", "AstralaxParticleSystem::loadEmitter invalid emitterName " + base31 + "[2] (maybe len > 32)"},
        };

        for( const Case & c : cases )
        {
            Tavik::TestServices::get().logger().clear();

            const HM_EMITTER before = FlarewickFixture::nextHandle();

            bool loaded = true;
            // The bad emitter sits in a folder after a good one, so its failure has to pass up
            // through the folder walk.
            ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file( "emitter Good\nend\nfolder inner\nemitter " + c.name + "\nend\nend\n" ), &loaded );

            EXPECT_FALSE( loaded ) << c.name;
            EXPECT_TRUE( FlarewickFixture::logged( c.message ) ) << c.name;
            EXPECT_TRUE( FlarewickFixture::logged( "AstralaxParticleSystem::loadEmitters_ invalid load emitter " + c.name ) ) << c.name;
            EXPECT_TRUE( FlarewickFixture::logged( "AstralaxParticleSystem::loadEmittersFolder invalid load emitters inner" ) ) << c.name;
            EXPECT_TRUE( FlarewickFixture::logged( "AstralaxParticleSystem::loadEmitters_ invalid load animate emitter inner" ) ) << c.name;
            EXPECT_TRUE( FlarewickFixture::logged( "AstralaxParticleSystem::createEmitterContainerFromMemory invalid load emitters" ) ) << c.name;

            // What came before the failure stays; the refused emitter holds nothing.
            EXPECT_EQ( this->container( container )->getEmitterDescs().size(), 1u ) << c.name;
            // Good's description and its one handle survive; nothing of the refused emitter stays
            // live.
            EXPECT_EQ( FlarewickFixture::liveHandles( before, FlarewickFixture::nextHandle() ).size(), 1u ) << c.name;
        }

        // A base name of 31 characters, and a count up to the bound, are fine.
        bool loaded = false;
        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file( "emitter " + base31 + "\nend\nemitter Many[1024]\nend\n" ), &loaded );
        EXPECT_TRUE( loaded );
        // Many[1024] preloads all 1024 instances: the bound itself is allowed.
        EXPECT_EQ( this->container( container )->getEmitterDescs()[1].preloadedIds.size(), 1024u );
        EXPECT_NE( container->createEmitter( this->cs( base31.c_str() ) ), nullptr );
    }

    TEST_F( AstralaxEmitterContainerTest, ABaseNameTwiceIsRefusedAndTheRefusedInstancesGo )
    {
        const HM_EMITTER before = FlarewickFixture::nextHandle();

        bool loaded = true;
        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file(
            "emitter Spark\nend\n"
            "folder more\n"
            "  emitter Spark[2]\n  end\n"
            "end\n" ), &loaded );

        EXPECT_FALSE( loaded );
        // The second Spark is caught by its base name, inside a folder and with a count; the log
        // text is matched as written.
        EXPECT_TRUE( FlarewickFixture::logged( "AstralaxParticleSystem::loadEmitter alredy add Spark" ) );

        // Only the first description's handle is alive: the refused one and both its instances
        // are gone.
        const std::vector<HM_EMITTER> live = FlarewickFixture::liveHandles( before, FlarewickFixture::nextHandle() );
        ASSERT_EQ( live.size(), 1u );
        // The one live handle is the first description's own id.
        EXPECT_EQ( live[0], this->container( container )->getEmitterDescs()[0].id );

        // The container unloads what it holds when it goes.
        container = nullptr;
        EXPECT_TRUE( FlarewickFixture::liveHandles( before, FlarewickFixture::nextHandle() ).empty() );
    }

    TEST_F( AstralaxEmitterContainerTest, EmittersInNestedFoldersAreFoundInWalkOrder )
    {
        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file(
            "atlas a.png\n"
            "emitter One\nend\n"
            "folder f1\n"
            "  emitter Two\n  end\n"
            "  folder f2\n"
            "    folder f3\n"
            "      emitter Three[1]\n      end\n"
            "    end\n"
            "  end\n"
            "  emitter Four\n  end\n"
            "end\n"
            "emitter Five\nend\n"
            "atlas b.png\n" ) );

        // Emitters come in depth-first walk order, Three from three folders down between Two and
        // Four; atlases follow in file order, b.png last although it comes after every emitter.
        EXPECT_EQ( FlarewickFixture::visitNames( container ), (std::vector<std::string>{"One", "Two", "Three", "Four", "Five", "atlas:a.png", "atlas:b.png"}) );
        EXPECT_NE( container->createEmitter( this->cs( "Three" ) ), nullptr );
        EXPECT_EQ( container->getAtlas().size(), 2u );
        EXPECT_STREQ( container->getAtlas()[1].file, "b.png" );
    }

    TEST_F( AstralaxEmitterContainerTest, AtlasNamesTheRecordCannotHoldAreRefused )
    {
        // One character less than FILE_SIZE fits the atlas record; FILE_SIZE characters do not,
        // and the log gives a length of 260 against a maximum of 259.
        const std::string fits( ParticleEmitterAtlas::FILE_SIZE - 1, 'a' );
        const std::string tooLong( ParticleEmitterAtlas::FILE_SIZE, 'b' );

        bool loaded = false;
        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file( "atlas " + fits + "\nemitter A\nend\n" ), &loaded );
        EXPECT_TRUE( loaded );
        ASSERT_EQ( container->getAtlas().size(), 1u );
        EXPECT_EQ( std::string( container->getAtlas()[0].file ), fits );

        container = this->load( FlarewickFixture::file( "atlas " + fits + "\natlas " + tooLong + "\nemitter A\nend\n" ), &loaded );
        EXPECT_FALSE( loaded );
        // Atlas 1 is the second in the file, counted from 0.
        EXPECT_TRUE( FlarewickFixture::logged( "AstralaxParticleSystem::createEmitterContainerFromMemory invalid atlas 1 name 'bbbb" ) );
        EXPECT_TRUE( FlarewickFixture::logged( "(len 260 > 259)" ) );
    }

    TEST_F( AstralaxEmitterContainerTest, ValidOnlyWhenEveryBackgroundScaleIsOne )
    {
        struct Case
        {
            const char * scale;
            bool valid;
        };

        // The bounds are 0.99999000000025 and 1.0000100135803223, both excluded.
        const Case cases[] = {
            {"1", true},
            {"0.999991", true},
            {"1.0000099", true},
            {"0.99999", false},
            {"1.00001", false},
            {"0", false},
            {"0.5", false},
        };

        for( const Case & c : cases )
        {
            Tavik::TestServices::get().logger().clear();

            // Plain has no scale line and passes each time; only Scaled varies between cases.
            ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file( std::string( "emitter Plain\nend\nemitter Scaled\nscale " ) + c.scale + "\nend\n" ) );

            EXPECT_EQ( container->isValid(), c.valid ) << c.scale;
            // The message is logged exactly when the container is invalid.
            EXPECT_EQ( FlarewickFixture::logged( "AstralaxEmitterContainer::isValid emitter Scaled background scale is not 1.f (" ), c.valid == false ) << c.scale;

            // The same rule refuses the emitter itself.
            EXPECT_EQ( container->createEmitter( this->cs( "Scaled" ) ) != nullptr, c.valid ) << c.scale;
        }

        // The 0.5 case leaves both messages, from the container check and from building the
        // emitter.
        EXPECT_TRUE( FlarewickFixture::logged( "AstralaxEmitterContainer::isValid emitter Scaled background scale is not 1.f (0.500000 if is zero, add background!) Please remove scale from source and re-export!" ) );
        EXPECT_TRUE( FlarewickFixture::logged( "AstralaxEmitter::setupBasePosition_ Scaled background scale is not 1.f (0.500000 if is zero, add background!) Please remove scale from source and re-export!" ) );

        ParticleEmitterContainerInterfacePtr empty = this->load( FlarewickFixture::file( "" ) );
        // A file with no emitters is valid.
        EXPECT_TRUE( empty->isValid() );
    }

    TEST_F( AstralaxEmitterContainerTest, BytesThatAreNoEffectFileAreRefused )
    {
        // A complete file, used to build the case one byte short.
        const std::string good = FlarewickFixture::file( s_spark );

        struct Case
        {
            std::string bytes;
            const char * message;
        };

        // Empty bytes, plain text, a file one byte short and an emitter with no end all fail with
        // the same message.
        const Case cases[] = {
            {"", "AstralaxParticleSystem::createEmitterContainerFromMemory invalid open file in memory (invalid format or version)"},
            {"particles", "AstralaxParticleSystem::createEmitterContainerFromMemory invalid open file in memory (invalid format or version)"},
            // A header that claims more bytes than the file has is not read past the buffer.
            {good.substr( 0, good.size() - 1 ), "AstralaxParticleSystem::createEmitterContainerFromMemory invalid open file in memory (invalid format or version)"},
            {FlarewickFixture::file( "emitter A\n" ), "AstralaxParticleSystem::createEmitterContainerFromMemory invalid open file in memory (invalid format or version)"},
        };

        for( const Case & c : cases )
        {
            Tavik::TestServices::get().logger().clear();

            bool loaded = true;
            ParticleEmitterContainerInterfacePtr container = this->load( c.bytes, &loaded );

            EXPECT_FALSE( loaded );
            EXPECT_TRUE( FlarewickFixture::logged( c.message ) );
            // A container still comes back, holding no descriptions.
            EXPECT_TRUE( this->container( container )->getEmitterDescs().empty() );
        }
    }

    TEST_F( AstralaxEmitterContainerTest, AContainerLivesAsLongAsItsEmitters )
    {
        const HM_EMITTER before = FlarewickFixture::nextHandle();

        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file( s_spark ) );
        ParticleEmitterInterfacePtr emitter = container->createEmitter( this->cs( "Spark" ) );
        ASSERT_NE( emitter, nullptr );

        // 2: the test's own pointer and the reference the emitter holds.
        const std::uint32_t references = container->getReference();
        container = nullptr;

        // The emitter still works, and keeps its container.
        emitter->play();
        bool finished = false;
        EXPECT_TRUE( emitter->update( 100.f, finished ) );
        EXPECT_EQ( references, 2u );

        // The last of them takes everything with it.
        emitter = nullptr;
        // Releasing the last emitter frees the container and every handle it loaded.
        EXPECT_TRUE( FlarewickFixture::liveHandles( before, FlarewickFixture::nextHandle() ).empty() );
    }

    TEST_F( AstralaxEmitterContainerTest, ContainersReleasedAfterTheirSystemHandNothingStaleToTheLibrary )
    {
        ParticleEmitterContainerInterfacePtr container = this->load( FlarewickFixture::file( s_spark ) );
        ParticleEmitterInterfacePtr emitter = container->createEmitter( this->cs( "Spark" ) );
        ASSERT_NE( emitter, nullptr );

        // The system goes first: the library frees everything.
        Tavik::serviceDestroyParticleSystem( m_system );
        m_system = nullptr;

        // A new system loads its own emitters; the old ones' handles are stale and can never
        // name one of the new.
        ASSERT_TRUE( Tavik::serviceCreateParticleSystem( &m_system ) );
        // The new system gets the same provider, so the fixture can load from it as before.
        m_system->setServiceProvider( m_provider );

        ParticleEmitterContainerInterfacePtr fresh = this->load( FlarewickFixture::file( s_spark ) );
        ParticleEmitterInterfacePtr freshEmitter = fresh->createEmitter( this->cs( "Spark" ) );
        ASSERT_NE( freshEmitter, nullptr );

        // Released only now, so the old handles go back after the new system has loaded.
        emitter = nullptr;
        container = nullptr;

        // Handing the stale handles back changed nothing of the new system's emitters.
        EXPECT_EQ( this->container( fresh )->getEmitterDescs()[0].preloadedIds.size(), 2u );
        freshEmitter->play();
        bool finished = false;
        EXPECT_TRUE( freshEmitter->update( 16.f, finished ) );
        EXPECT_FALSE( finished );
    }
}
