/*
 * Gives each test its own particle system, made and destroyed through the plug-in's service
 * functions. It loads effect bytes into that system's containers through an in-memory stream and
 * adds probes into the particle library's handle table. SetUp caches the test services, takes
 * their provider, creates and initializes the system, and then clears the shared logger. TearDown
 * finalizes and destroys the system. The handle helpers call the Magic_ library directly, outside
 * the system.
 */
#include "Support/Flarewick/FlarewickFixture.h"

#include "Support/TestServices.h"

#include "Support/Codecs/TestInputStream.h"

#include "Host/Magic/MagicEffectFile.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <cstring>

namespace DovalineTest
{
    void FlarewickFixture::SetUp()
    {
        Tavik::TestServices & services = Tavik::TestServices::get();
        services.cacheService();

        m_provider = services.provider();

        ASSERT_TRUE( Tavik::serviceCreateParticleSystem( &m_system ) );
        m_system->setServiceProvider( m_provider );
        ASSERT_TRUE( m_system->initialize() );

        // Cleared after initialization, so messages the system logs while starting cannot satisfy
        // logged() in a test.
        services.logger().clear();
    }

    void FlarewickFixture::TearDown()
    {
        // m_system stays null when SetUp stopped before the system was created, so there is then
        // nothing to finalize.
        if( m_system != nullptr )
        {
            m_system->finalize();
            Tavik::serviceDestroyParticleSystem( m_system );
            m_system = nullptr;
        }
    }

    std::string FlarewickFixture::file( const std::string & _text )
    {
        return magic::EffectFile::make( _text );
    }

    Tavik::ParticleEmitterContainerInterfacePtr FlarewickFixture::load( const std::string & _bytes, bool * _loaded )
    {
        Tavik::ParticleEmitterContainerInterfacePtr container = m_system->createParticleEmitterContainer();
        EXPECT_NE( container, nullptr );

        Tavik::InputStreamInterfacePtr stream = new Tavik::FactorableUnique<TestInputStream>( _bytes );

        const bool loaded = m_system->loadParticleEmitterContainerFromMemory( container, stream );

        // With an out-pointer the caller judges the result, so failing loads can be tested;
        // without one, a failed load fails the test. The container is returned in both cases.
        if( _loaded != nullptr )
        {
            *_loaded = loaded;
        }
        else
        {
            EXPECT_TRUE( loaded );
        }

        return container;
    }

    Tavik::AstralaxEmitterContainer * FlarewickFixture::container( const Tavik::ParticleEmitterContainerInterfacePtr & _container ) const
    {
        // No check is made; the container must really be an AstralaxEmitterContainer.
        return static_cast<Tavik::AstralaxEmitterContainer *>(_container.get());
    }

    std::vector<std::string> FlarewickFixture::visitNames( const Tavik::ParticleEmitterContainerInterfacePtr & _container )
    {
        class Visitor
            : public Tavik::ParticleEmitterContainerVisitor
        {
        public:
            void visitEmitterName( const char * _name ) override
            {
                names.emplace_back( _name );
            }

            void visitAtlas( const Tavik::ParticleEmitterAtlas & _atlas ) override
            {
                // The atlas file field is a fixed array that need not end in a zero, so strnlen
                // bounds the name by the array's size.
                names.emplace_back( std::string( "atlas:" ) + std::string( _atlas.file, strnlen( _atlas.file, sizeof( _atlas.file ) ) ) );
            }

            std::vector<std::string> names;
        } visitor;

        _container->visitContainer( &visitor );

        return visitor.names;
    }

    tessel::const_string FlarewickFixture::cs( const char * _text ) const
    {
        return Tavik::Helper::stringizeString( m_provider, _text, std::strlen( _text ) );
    }

    bool FlarewickFixture::logged( const std::string & _text )
    {
        return Tavik::TestServices::get().logger().contains( _text );
    }

    std::vector<HM_EMITTER> FlarewickFixture::liveHandles( HM_EMITTER _begin, HM_EMITTER _end )
    {
        std::vector<HM_EMITTER> live;

        for( HM_EMITTER handle = _begin; handle != _end; ++handle )
        {
            // A handle counts as live when any one of three queries gives a non-default answer: a
            // particle type count other than 0, being in its interval, or an update time other
            // than 0.
            if( Magic_GetParticlesTypeCount( handle ) != 0 || Magic_InInterval( handle ) == true || Magic_GetUpdateTime( handle ) != 0.0 )
            {
                live.push_back( handle );
            }
        }

        return live;
    }

    HM_EMITTER FlarewickFixture::nextHandle()
    {
        // A minimal one-emitter file makes the library give out a handle. The handle is returned
        // after both the emitter and the file are released, so it is only a number to compare
        // with, for example as _begin for liveHandles.
        const std::string text = magic::EffectFile::make( "emitter Probe\nend\n" );

        const HM_FILE file = Magic_OpenFileInMemory( text.c_str() );
        const HM_EMITTER handle = Magic_LoadEmitter( file, "Probe" );

        Magic_UnloadEmitter( handle );
        Magic_CloseFile( file );

        return handle;
    }
}
