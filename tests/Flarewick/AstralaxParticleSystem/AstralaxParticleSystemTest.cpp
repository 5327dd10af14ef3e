// The plug-in's particle system: its creators, its containers, and the containers it refuses.

#include "Support/Flarewick/FlarewickFixture.h"

#include "Support/TestParticleContainer.h"
#include "Support/TestServices.h"

#include "Support/Codecs/TestInputStream.h"

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    typedef FlarewickFixture AstralaxParticleSystemTest;

    TEST_F( AstralaxParticleSystemTest, CreatorsRefuseNullAndContainersTakeTheSystemsProvider )
    {
        EXPECT_FALSE( serviceCreateParticleSystem( nullptr ) );
        serviceDestroyParticleSystem( nullptr );

        ParticleEmitterContainerInterfacePtr container = m_system->createParticleEmitterContainer();
        ASSERT_NE( container, nullptr );
        EXPECT_EQ( container->getServiceProvider(), m_provider );
        EXPECT_TRUE( container->getAtlas().empty() );
        EXPECT_EQ( container->createSingleEmitter(), nullptr );

        // A system not registered yet hands its containers no provider.
        ParticleSystemInterface * unregistered = nullptr;
        ASSERT_TRUE( serviceCreateParticleSystem( &unregistered ) );
        EXPECT_EQ( unregistered->getServiceProvider(), nullptr );
        ParticleEmitterContainerInterfacePtr orphan = unregistered->createParticleEmitterContainer();
        EXPECT_EQ( orphan->getServiceProvider(), nullptr );
        orphan = nullptr;
        serviceDestroyParticleSystem( unregistered );
    }

    TEST_F( AstralaxParticleSystemTest, OnlyItsOwnContainersAreFilled )
    {
        const std::string bytes = FlarewickFixture::file( "emitter A\nend\n" );

        // A container of the interface that the plug-in did not make.
        ParticleEmitterContainerInterfacePtr foreign = new FactorableUnique<TestParticleContainer>();
        InputStreamInterfacePtr stream = new FactorableUnique<TestInputStream>( bytes );

        EXPECT_FALSE( m_system->loadParticleEmitterContainerFromMemory( foreign, stream ) );
        EXPECT_TRUE( FlarewickFixture::logged( "AstralaxParticleSystem::loadParticleEmitterContainerFromMemory invalid container: not made by this particle system" ) );

        EXPECT_FALSE( m_system->loadParticleEmitterContainerFromMemory( nullptr, stream ) );

        // Another system's container is not this one's either.
        ParticleSystemInterface * other = nullptr;
        ASSERT_TRUE( serviceCreateParticleSystem( &other ) );
        ParticleEmitterContainerInterfacePtr theirs = other->createParticleEmitterContainer();
        EXPECT_FALSE( m_system->loadParticleEmitterContainerFromMemory( theirs, stream ) );
        theirs = nullptr;

        // Without a stream there is nothing to read.
        ParticleEmitterContainerInterfacePtr ours = m_system->createParticleEmitterContainer();
        TestServices::get().logger().clear();
        EXPECT_FALSE( m_system->loadParticleEmitterContainerFromMemory( ours, nullptr ) );
        EXPECT_TRUE( FlarewickFixture::logged( "AstralaxEmitterContainer2::initialize invalid get memory" ) );

        // The other system's destruction frees every handle of the library, so it goes last.
        ours = nullptr;
        serviceDestroyParticleSystem( other );
    }
}
