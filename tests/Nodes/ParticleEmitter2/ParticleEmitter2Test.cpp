// The twin of the particle emitter node over the second back-end: the single effect of a
// particle resource, drawn with the resource's atlas images.

#include "Support/Nodes/ParticleNodeWorld.h"

#include "Support/TestServices.h"

#include "Resources/ResourceParticle/ResourceParticle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Nodes are destroyed in TearDown; no reference count is checked there.
    class ParticleEmitter2Test
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            world = &ParticleNodeWorld::get();

            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            for( Node * node : m_nodes )
            {
                node->destroy();
            }
        }

        static bool logged( const std::string & _text )
        {
            return TestServices::get().logger().contains( _text );
        }

    protected:
        ParticleNodeWorld * world = nullptr;
        std::vector<Node *> m_nodes;
    };

    TEST_F( ParticleEmitter2Test, PlaysTheSingleEffectOfAParticleResource )
    {
        ParticleEmitter2 * node = world->makeEmitter2( "Glow" );
        m_nodes.push_back( node );

        // With no resource set, the compile fails and names the node in the log.
        EXPECT_FALSE( node->compile() );
        EXPECT_TRUE( logged( "ParticleEmitter2::_compile 'Glow' resource is null" ) );

        ResourceParticle * glow = world->resource<ResourceParticle>( "Glow" );
        node->setResourceParticle( glow );
        node->setLocalPosition( mt::vec3f( 64.f, 48.f, 0.f ) );
        // Activation compiles against Glow and takes one reference, which release below gives
        // back.
        ASSERT_TRUE( node->activate() );
        EXPECT_EQ( glow->countReference(), 1u );

        ASSERT_NE( node->play( 0.f ), 0u );
        node->update( 0.f, 100.f );
        // The single effect yields one batch after 100 ms.
        ASSERT_EQ( node->getBatches().size(), 1u );

        world->draw( node );
        // The quads show white at the node's position (64, 48).
        EXPECT_TRUE( ParticleNodeWorld::near( 0xFFFFFF, world->pixel( 64, 48 ) ) );

        node->release();
        EXPECT_EQ( glow->countReference(), 0u );
    }
}
