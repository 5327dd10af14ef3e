// "NodeService": nodes made by type name only when the prototype makes a node, and the homeless
// node that keeps nodes without a place in a scene until they are cleared.

#include "Scene/Node/Node.h"
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"
#include "Support/Scene/TestNode.h"

#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Support/TestServices.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        // A prototype filed under the node category that makes something else.
        class NotANode
            : public Factorable
        {
        public:
            // Keeps where to record the destroy, so the test can see the object was ended without
            // holding on to it.
            explicit NotANode( bool * _destroyed )
                : m_destroyed( _destroyed )
            {
            }

            // Records the destroy in the generator's flag before freeing itself; the flag lives in
            // the generator, which outlives this object.
            void destroy() override
            {
                *m_destroyed = true;
                delete this;
            }

        private:
            bool * m_destroyed;
        };

        class NotANodeGenerator
            : public PrototypeGeneratorInterface
        {
        public:
            // Ignores both names and returns a fresh NotANode wired to this generator's flag, so
            // createNode gets a Factorable that is not a Node.
            Factorable * generate( const tessel::const_string &, const tessel::const_string & ) override
            {
                return new NotANode( &destroyed );
            }

            uint32_t count() const override
            {
                return 0;
            }

            void destroy() override
            {
                delete this;
            }

            // Set only through the NotANode this generator made; stays false until something ends
            // that object.
            bool destroyed = false;
        };

        class NodeManagerTest
            : public testing::Test
        {
        protected:
            // Registers the application's node prototypes, among them the 'Node' type the homeless
            // test creates, then clears the logger so each test sees only its own messages.
            void SetUp() override
            {
                m_service = testNodeService();
                ASSERT_TRUE( registerApplicationNodePrototypes( TestServices::get().provider() ) );
                TestServices::get().logger().clear();
            }

            void TearDown() override
            {
                // Empties the homeless list, so nothing a test left there carries over into the
                // next test.
                m_service->clearHomeless();
                TestServices::get().logger().clear();
            }

            NodeServiceInterface * m_service = nullptr;
        };

        TEST_F( NodeManagerTest, AnUnknownTypeMakesNoNodeAndSaysSo )
        {
            EXPECT_EQ( nullptr, m_service->createNode( testName( "NoSuchNodeType" ) ) );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_ERROR, "NodeManager::createNode: Invalid Node Type 'NoSuchNodeType'" ) )
                << TestServices::get().logger().text();
        }

        TEST_F( NodeManagerTest, APrototypeThatIsNoNodeIsDestroyedAndRefused )
        {
            PrototypeServiceInterface * prototypes = Helper::getService<PrototypeServiceInterface>( TestServices::get().provider() );
            NotANodeGenerator * generator = new NotANodeGenerator();
            // Holds the generator for the whole test, so the raw pointer stays valid for the later
            // check on its flag.
            PrototypeGeneratorInterfacePtr holder( generator );
            // Filed under the 'Node' category, so createNode finds the prototype and only a check
            // on what it generated can refuse it.
            ASSERT_TRUE( prototypes->addPrototype( testName( "Node" ), testName( "NotANode" ), holder ) );

            EXPECT_EQ( nullptr, m_service->createNode( testName( "NotANode" ) ) );
            // The refused object has to be ended through its own destroy, not just dropped.
            EXPECT_TRUE( generator->destroyed );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_ERROR, "NodeManager::createNode: Invalid Node Type 'NotANode'" ) );
        }

        TEST_F( NodeManagerTest, HomelessNodesStayUntilClearedAndAMovedNodeIsNoted )
        {
            Node * parent = m_service->createNode( testName( "Node" ) );
            Node * child = m_service->createNode( testName( "Node" ) );
            Node * loose = m_service->createNode( testName( "Node" ) );
            ASSERT_NE( nullptr, parent );
            ASSERT_NE( nullptr, child );
            ASSERT_NE( nullptr, loose );
            parent->setName( testName( "Parent" ) );
            child->setName( testName( "Child" ) );
            parent->addChildren( child );

            m_service->addHomeless( loose );
            EXPECT_TRUE( m_service->isHomeless( loose ) );
            // A node with no parent becomes homeless without any message: the log stays empty.
            EXPECT_EQ( "", TestServices::get().logger().text() );

            // A node taken from a parent of its own is moved, with a message naming both.
            m_service->addHomeless( child );
            EXPECT_TRUE( m_service->isHomeless( child ) );
            // Becoming homeless takes child out of parent: a non-recursive search of parent for
            // 'Child' finds nothing.
            EXPECT_EQ( nullptr, parent->findChildren( testName( "Child" ), false ) );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_MESSAGE, "NodeManager::addHomeless: 'Child:Node' have parent 'Parent:Node'" ) )
                << TestServices::get().logger().text();

            EXPECT_FALSE( m_service->isHomeless( parent ) );
            // Null is never homeless, and adding it must be a harmless no-op.
            EXPECT_FALSE( m_service->isHomeless( nullptr ) );
            m_service->addHomeless( nullptr );

            // Empties the list that holds loose and child; parent was never on it, so it is still
            // not homeless afterwards and the test destroys it itself.
            m_service->clearHomeless();
            EXPECT_FALSE( m_service->isHomeless( parent ) );
            parent->destroy();
        }
    }
}
