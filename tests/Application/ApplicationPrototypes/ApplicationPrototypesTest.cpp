/*
 * Checks what registering the application's node prototypes gives the node service: nodes made by
 * type name, each of its own class, and counted by their prototype generator while they live. Each
 * SetUp registers the prototypes on the shared test provider, then fetches the generator of the
 * plain "Node" type so tests can read its live count. Tests create nodes through the node service,
 * check their type, provider and class, and destroy them, which brings the count back to zero.
 * Registration is also called again, once to read the order it logs and once to see it refused
 * while a generator still has live nodes.
 */
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"
#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/Sprite/Sprite.h"
#include "Nodes/Window/Window.h"
#include "Text/TextField/TextField.h"
#include "Scene/Entity/Entity.h"
#include "Scene/Scene/Scene.h"
#include "Support/Scene/TestNode.h"

#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Support/TestServices.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        class ApplicationPrototypesTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                // Taken before registering; every node in these tests is created through this
                // service.
                m_nodeService = testNodeService();

                ServiceProviderInterface * provider = TestServices::get().provider();
                // A repeat registration on the shared provider is refused while nodes of a
                // generator live, so each test must destroy what it creates or the next SetUp
                // fails here.
                ASSERT_TRUE( registerApplicationNodePrototypes( provider ) );

                PrototypeServiceInterface * prototypes = Helper::getService<PrototypeServiceInterface>( provider );
                // Looks up category "Node", name "Node" and writes the found generator to
                // m_generator, whose count() is the number of live nodes it made.
                ASSERT_TRUE( prototypes->hasPrototype( testName( "Node" ), testName( "Node" ), m_generator ) );
                ASSERT_NE( m_generator, nullptr );
            }

            NodeServiceInterface * m_nodeService = nullptr;
            PrototypeGeneratorInterfacePtr m_generator;
        };

        TEST_F( ApplicationPrototypesTest, NodesAreMadeByTypeNameWithProviderAndType )
        {
            Node * first = m_nodeService->createNode( testName( "Node" ) );
            Node * second = m_nodeService->createNode( testName( "Node" ) );
            ASSERT_NE( first, nullptr );
            ASSERT_NE( second, nullptr );
            // The two creates must give distinct objects, not one shared instance.
            EXPECT_NE( first, second );

            for( Node * node : {first, second} )
            {
                EXPECT_EQ( node->getType(), testName( "Node" ) );
                EXPECT_EQ( node->getServiceProvider(), TestServices::get().provider() );
                // Neither compiled nor activated: that is the caller's business.
                EXPECT_FALSE( node->isCompile() );
                EXPECT_FALSE( node->isActivate() );
            }

            // Each create adds one to the generator's count and each destroy takes one off.
            EXPECT_EQ( m_generator->count(), 2u );
            first->destroy();
            EXPECT_EQ( m_generator->count(), 1u );
            second->destroy();
            EXPECT_EQ( m_generator->count(), 0u );
        }

        TEST_F( ApplicationPrototypesTest, APoolGrowsPastItsFirstChunkUnnoticed )
        {
            // 129 live nodes need a second chunk of 128; each is a node of its own.
            std::vector<Node *> nodes;
            // 129 is one past a chunk of 128, so the last create must open a second chunk.
            for( int i = 0; i != 129; ++i )
            {
                Node * node = m_nodeService->createNode( testName( "Node" ) );
                ASSERT_NE( node, nullptr );
                nodes.push_back( node );
            }

            // A set drops duplicates, so 129 entries mean no pointer was handed out twice.
            EXPECT_EQ( std::set<Node *>( nodes.begin(), nodes.end() ).size(), 129u );
            EXPECT_EQ( m_generator->count(), 129u );

            // A tree across both chunks is torn down through its root.
            for( std::size_t i = 1; i != nodes.size(); ++i )
            {
                // Chains the nodes into one line, with node 0 the parent of 1 and node 127 the
                // parent of 128, so the tree spans both chunks.
                nodes[i - 1]->addChildren( nodes[i] );
            }

            // Destroying the root alone must take down all 129 nodes, as the count of zero shows.
            nodes.front()->destroy();
            EXPECT_EQ( m_generator->count(), 0u );
        }

        TEST_F( ApplicationPrototypesTest, EntitiesAndScenesAreMadeAsTheirOwnClasses )
        {
            Node * entity = m_nodeService->createNode( testName( "Entity" ) );
            Node * scene = m_nodeService->createNode( testName( "Scene" ) );

            // dynamic_cast gives null unless the node really is of the named class.
            EXPECT_NE( dynamic_cast<Entity *>(entity), nullptr );
            EXPECT_NE( dynamic_cast<Scene *>(scene), nullptr );
            EXPECT_EQ( scene->getType(), testName( "Scene" ) );

            entity->destroy();
            scene->destroy();
        }

        TEST_F( ApplicationPrototypesTest, EveryNodeTypeIsRegisteredInStartUpOrderAsItsOwnClass )
        {
            // Clears the log so that only the lines of this second registration are read; it
            // succeeds because no nodes are alive at this point.
            TestServices::get().logger().clear();
            ASSERT_TRUE( registerApplicationNodePrototypes( TestServices::get().provider() ) );

            std::vector<std::string> added;
            for( const std::string & line : TestServices::get().logger().take() )
            {
                const std::string prefix = "PrototypeManager::addPrototype add Node:";
                // Keeps only the lines that start with the prefix, one for each registered node
                // type.
                if( line.compare( 0, prefix.size(), prefix ) == 0 )
                {
                    // Drops the prefix and the last character of the line, leaving the type name.
                    added.push_back( line.substr( prefix.size(), line.size() - prefix.size() - 1 ) );
                }
            }

            // The expected list is in registration order, so any change to that order fails here.
            EXPECT_EQ( added, (std::vector<std::string>{
                "Node", "Entity", "Arrow", "Scene", "Animation", "Gyroscope", "Isometric", "ParticleEmitter", "ParticleEmitter2",
                "HotSpot", "HotSpotImage", "HotSpotShape", "Point", "SoundEmitter", "Sprite", "Mesh2D", "TextField", "Movie",
                "MovieSlot", "MovieSceneEffect", "MovieInternalObject", "MovieEvent", "Model3D", "Video",
                "Layer2D", "Landscape2D", "Layer2DParallax", "Layer2DIsometric", "RenderViewport", "Camera2D", "CameraTarget2D",
                "Camera3D", "Window"}) );

            Node * sprite = m_nodeService->createNode( testName( "Sprite" ) );
            Node * field = m_nodeService->createNode( testName( "TextField" ) );
            Node * camera = m_nodeService->createNode( testName( "Camera2D" ) );
            Node * window = m_nodeService->createNode( testName( "Window" ) );

            EXPECT_NE( dynamic_cast<Sprite *>(sprite), nullptr );
            EXPECT_NE( dynamic_cast<TextField *>(field), nullptr );
            EXPECT_NE( dynamic_cast<Camera2D *>(camera), nullptr );
            EXPECT_NE( dynamic_cast<Window *>(window), nullptr );

            for( Node * node : {sprite, field, camera, window} )
            {
                node->destroy();
            }
        }

        TEST_F( ApplicationPrototypesTest, RegisteringAgainIsRefusedWhileNodesOfAGeneratorLive )
        {
            Node * node = m_nodeService->createNode( testName( "Node" ) );
            ASSERT_NE( node, nullptr );

            TestServices::get().logger().clear();
            // The Node generator still has one live node, so registering again fails and logs an
            // error naming that type.
            EXPECT_FALSE( registerApplicationNodePrototypes( TestServices::get().provider() ) );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_ERROR, "PrototypeManager::addPrototype add Node:Node alredy exist and use!" ) );

            node->destroy();
            // Once the node is destroyed, nothing blocks the re-registration.
            EXPECT_TRUE( registerApplicationNodePrototypes( TestServices::get().provider() ) );
        }
    }
}
