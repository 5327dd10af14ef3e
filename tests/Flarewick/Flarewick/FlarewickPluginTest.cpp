// The particle plug-in as the program meets it: libFlarewick.so from the program's folder, loaded
// by the plug-in service, reached only through interfaces, and gone again.

#include "Support/MappedLibraries.h"
#include "Support/TestServices.h"

#include "Support/Codecs/MemoryFileGroup.h"

#include "Host/Library/LibraryApi.h"
#include "Host/Magic/MagicEffectFile.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Particle/ParticleSystemInterface.h"
#include "Interface/Kernel/PluginInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/Plugin/PluginService.h"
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
    // Interns _text through the shared provider's stringize helper. The length comes from strlen,
    // so _text must end in a NUL.
    tessel::const_string s_cs( const char * _text )
    {
        return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
    }

    // The services the particle service needs, for the whole program: the effect files lie in
    // the memory group "fx".
    struct PluginWorld
    {
        // Runs once for the whole program. The file service is made and initialized before
        // anything is registered on it, and the "memory" factory is registered before the mount
        // that names it. The effect files are stored before the particle service is added.
        PluginWorld()
        {
            TestServices & services = TestServices::get();
            services.cacheService();

            FileServiceInterface * fileService = services.add<FileServiceInterface>( &serviceCreateFileService );
            fileService->initialize();

            FactoryPtr memoryGroups = new FactorableUnique<FactoryDefault<MemoryFileGroup>>();
            fileService->registerFileGroupFactory( s_cs( "memory" ), memoryGroups );
            fileService->mountFileSystem( s_cs( "fx" ), s_cs( "fx/" ), s_cs( "memory" ) );

            // The effect text goes through magic::EffectFile::make before it is stored. The
            // loading test later expects one atlas entry, fire.png, and an emitter named Spark
            // from it.
            MemoryFileGroup::files()["fx/fire.fwp"] = magic::EffectFile::make(
                "atlas fire.png\n"
                "folder fire\n"
                "  emitter Spark[2]\n"
                "    step 10\n"
                "    type\n"
                "      rate 100\n"
                "      life 1000\n"
                "      speed 20\n"
                "    end\n"
                "  end\n"
                "end\n" );
            // Stored as plain text, so loading it must fail with the format error the loading test
            // looks for.
            MemoryFileGroup::files()["fx/bad.fwp"] = "not particles";

            particleService = services.add<ParticleServiceInterface>( &serviceCreateParticleService );
        }

        ParticleServiceInterface * particleService = nullptr;
    };

    // Builds the world on the first call and never deletes it, so the services and mounted files
    // outlast every test and every load and unload of the plug-in.
    PluginWorld & s_world()
    {
        static PluginWorld * world = new PluginWorld();

        return *world;
    }

    class FlarewickPluginTest
        : public ::testing::Test
    {
    protected:
        // Calling s_world() first makes sure the provider holds the file and particle services
        // before the plug-in service is pointed at it. Clearing the logger leaves logged() with
        // only this test's messages.
        void SetUp() override
        {
            s_world();

            m_service.setServiceProvider( TestServices::get().provider() );

            TestServices::get().logger().clear();
        }

        // True when any message recorded since the last clear contains _text.
        static bool logged( const std::string & _text )
        {
            return TestServices::get().logger().contains( _text );
        }

    protected:
        // gtest builds a new fixture for each test, so each test starts with its own plug-in
        // service and nothing loaded through it.
        PluginService m_service;
    };

    TEST_F( FlarewickPluginTest, TheLoadedLibraryRegistersItsSystemAndTakesItAwayWhenItGoes )
    {
        ServiceProviderInterface * provider = TestServices::get().provider();
        ParticleServiceInterface * particles = s_world().particleService;

        // Two rounds show that after an unload the same library can be loaded, registered and used
        // again.
        for( int round = 0; round != 2; ++round )
        {
            SCOPED_TRACE( round );

            // Cleared each round so the second round's log checks can't pass on the first round's
            // messages.
            TestServices::get().logger().clear();

            ASSERT_NE( m_service.loadPlugin( u"Flarewick" ), nullptr );
            EXPECT_TRUE( isLibraryMapped( "/libFlarewick.so" ) );
            EXPECT_TRUE( logged( "Initializing Particle Service..." ) );
            ASSERT_NE( provider->getService( "ParticleSystem" ), nullptr );

            {
                ParticleEmitterContainerInterfacePtr container = particles->createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.fwp" ) );
                ASSERT_NE( container, nullptr );
                EXPECT_TRUE( container->isValid() );
                ASSERT_EQ( container->getAtlas().size(), 1u );
                EXPECT_STREQ( container->getAtlas()[0].file, "fire.png" );

                ParticleEmitterInterfacePtr emitter = container->createEmitter( s_cs( "Spark" ) );
                ASSERT_NE( emitter, nullptr );

                emitter->setPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
                emitter->play();

                // Preset to true, so the check below shows that update wrote false rather than
                // leaving the flag alone.
                bool finished = true;
                EXPECT_TRUE( emitter->update( 100.f, finished ) );
                EXPECT_FALSE( finished );

                // Room for 100 meshes and 2000 vertex sets, the same counts flushParticles is
                // given as its limits.
                std::vector<ParticleMesh> meshes( 100 );
                std::vector<ParticleVertices> vertices( 2000 );
                ParticleEmitterRenderFlush flush;
                ASSERT_TRUE( emitter->flushParticles( meshes.data(), 100, vertices.data(), 2000, flush ) );
                EXPECT_EQ( flush.particleCount, 10u );
                EXPECT_EQ( flush.meshCount, 1u );
                // Half the sum of the y of corners 0 and 2 of the first particle is its centre
                // height, which must lie within 3 of the emitter's y of 20.
                EXPECT_NEAR( 0.5f * (vertices[0].v[0].y + vertices[0].v[2].y), 20.f, 3.f );

                // Broken files come back as nothing, with the reasons of both sides.
                EXPECT_EQ( particles->createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "bad.fwp" ) ), nullptr );
                EXPECT_TRUE( logged( "AstralaxParticleSystem::createEmitterContainerFromMemory invalid open file in memory (invalid format or version)" ) );
                EXPECT_TRUE( logged( "ParticleEngine::createEmitterContainerFromFile can't load emitter container 'bad.fwp'" ) );

                // Everything the library made goes back before the library does.
            }

            // Runs after the block above has closed, so no container or emitter made by the
            // library is still held.
            m_service.unloadPlugin( u"Flarewick" );

            EXPECT_FALSE( isLibraryMapped( "/libFlarewick.so" ) );
            EXPECT_EQ( provider->getService( "ParticleSystem" ), nullptr );

            // Nothing is called through the system that went: the file opens, no container.
            TestServices::get().logger().clear();
            EXPECT_EQ( particles->createEmitterContainerFromFile( s_cs( "fx" ), s_cs( "fire.fwp" ) ), nullptr );
            // No open failure is logged, so the null comes from the missing system and not from
            // the file.
            EXPECT_FALSE( logged( "can't open file" ) );
        }
    }

    TEST_F( FlarewickPluginTest, OnlyTheExportIsVisibleAndAFailedInitializeLeavesNoSystem )
    {
        // Loaded directly, not through the plug-in service, so this test holds the only load of
        // the library.
        HMODULE library = LoadLibraryW( u"Flarewick" );
        ASSERT_NE( library, nullptr );

        // GetProcAddress yields a generic function pointer, which is turned into the creator's
        // type through void (*)() first.
        TDynamicLibraryCreatePlugin create = reinterpret_cast<TDynamicLibraryCreatePlugin>(reinterpret_cast<void (*)()>(GetProcAddress( library, "dllCreatePlugin" )));
        ASSERT_NE( create, nullptr );

        // The library's own copies of the engine's pieces and of the particle library stay inside.
        EXPECT_EQ( GetProcAddress( library, "tessel_malloc" ), nullptr );
        EXPECT_EQ( GetProcAddress( library, "_ZN5Tavik19initPluginFlarewickEPPNS_15PluginInterfaceE" ), nullptr );
        EXPECT_EQ( GetProcAddress( library, "_Z22Magic_OpenFileInMemoryPKc" ), nullptr );
        EXPECT_EQ( GetProcAddress( library, "_ZN5Tavik7Factory12createObjectEv" ), nullptr );

        EXPECT_FALSE( create( nullptr ) );

        // A provider with no room left refuses the system: the plug-in keeps none.
        ServiceProviderInterface * full = nullptr;
        ASSERT_TRUE( serviceCreateServiceProvider( &full ) );

        // The test relies on 64 registrations using up every slot of the new provider, and each of
        // them must still succeed. The fillers live to the end of the test, past
        // serviceDestroyServiceProvider.
        std::vector<ServiceBase<ServiceInterface>> fillers( 64 );
        for( std::size_t index = 0; index != fillers.size(); ++index )
        {
            ASSERT_TRUE( full->registerService( ("Filler" + std::to_string( index )).c_str(), &fillers[index] ) );
        }

        PluginInterface * plugin = nullptr;
        ASSERT_TRUE( create( &plugin ) );
        ASSERT_NE( plugin, nullptr );

        EXPECT_FALSE( plugin->initialize( full ) );
        EXPECT_EQ( full->getService( "ParticleSystem" ), nullptr );

        // Finalize and destroy have no system to act on.
        plugin->finalize();
        plugin->destroy();

        serviceDestroyServiceProvider( full );

        // With no other load of the library held in this test, freeing it must unmap it.
        EXPECT_TRUE( FreeLibrary( library ) );
        EXPECT_FALSE( isLibraryMapped( "/libFlarewick.so" ) );
    }
}
