/*
 * Checks the join manager, which keeps each right node at its left node's position plus the join's
 * offset and, on update(), returns how many passes it took to settle. Adding a join moves the
 * right node when it is too far from its place. Each tick follows whichever node moved, splits the
 * difference when both moved, and stops after nine passes. Joins whose node is destroyed are
 * dropped. The fixture records every node made by node() and destroys them after removing all
 * joins. TearDown then checks that no TestNode is still alive, so any loose() node must be
 * destroyed by its own test.
 */
#include "Scene/JoinManager/JoinManager.h"
#include "Scene/Join/Join.h"
#include "Support/Scene/TestNode.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        class JoinManagerTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                testNodeService();
                // Emptied so that logger().contains() finds only messages from this test.
                TestServices::get().logger().clear();
            }

            void TearDown() override
            {
                // Joins go first, so that destroying a node below does not act on joins that are
                // still registered.
                m_joins.removeAll();

                for( Node * node : m_nodes )
                {
                    node->destroy();
                }

                // Counts every TestNode, including those made by loose(), so a test that leaks one
                // fails here.
                EXPECT_EQ( 0, TestNode::alive() );
            }

            TestNode * node( const char * _name, float _x, float _y )
            {
                TestNode * node = TestNode::make( _name );
                // A z of 7 lets the first test tell an untouched node (z stays 7) from one that
                // addJoin placed (z becomes 0).
                node->setLocalPosition( mt::vec3f( _x, _y, 7.f ) );
                m_nodes.push_back( node );
                return node;
            }

            // A node the test destroys itself.
            TestNode * loose( const char * _name, float _x, float _y )
            {
                TestNode * node = TestNode::make( _name );
                node->setLocalPosition( mt::vec3f( _x, _y, 0.f ) );
                return node;
            }

            static void move( Node * _node, float _dx, float _dy )
            {
                // Moves only x and y, keeping z, so follow-up checks see only the planar shift.
                mt::vec3f position = _node->getLocalPosition();
                _node->setLocalPosition( mt::vec3f( position.x + _dx, position.y + _dy, position.z ) );
            }

            static void expectAt( const Node * _node, float _x, float _y )
            {
                // The node name is streamed so that a failure says which node is out of place.
                EXPECT_FLOAT_EQ( _x, _node->getLocalPosition().x ) << _node->getName().c_str();
                EXPECT_FLOAT_EQ( _y, _node->getLocalPosition().y ) << _node->getName().c_str();
            }

        protected:
            JoinManager m_joins{TestServices::get().provider()};
            std::vector<Node *> m_nodes;
        };

        TEST_F( JoinManagerTest, AddingPlacesTheRightNodeOnlyWhenItIsOff )
        {
            struct Case
            {
                float rightX;
                float rightY;
                float expectedX;
                float expectedY;
                // 7 means the right node was left alone; 0 means addJoin wrote a new position.
                float expectedZ;
            };

            // Left at (0, 0), offset (10, 5); z is written as 0 only when the node is placed.
            const Case cases[] = {
                {10.f, 5.f, 10.f, 5.f, 7.f},
                {10.4f, 5.f, 10.4f, 5.f, 7.f},
                {20.f, 5.f, 10.f, 5.f, 0.f},
                {10.f, -5.f, 10.f, 5.f, 0.f},
            };

            for( const Case & c : cases )
            {
                SCOPED_TRACE( c.rightX );

                // Each case adds fresh nodes; earlier ones stay in m_nodes until TearDown.
                TestNode * left = this->node( "l", 0.f, 0.f );
                TestNode * right = this->node( "r", c.rightX, c.rightY );

                Join * join = m_joins.addJoin( left, right, mt::vec2f( 10.f, 5.f ) );
                ASSERT_NE( nullptr, join );
                EXPECT_EQ( left, join->getLeft() );
                EXPECT_EQ( right, join->getRight() );
                EXPECT_EQ( mt::vec2f( 10.f, 5.f ), join->getOffset() );

                expectAt( left, 0.f, 0.f );
                expectAt( right, c.expectedX, c.expectedY );
                EXPECT_FLOAT_EQ( c.expectedZ, right->getLocalPosition().z );

                // Settled: a tick moves nothing and stops after one pass.
                EXPECT_EQ( 1u, m_joins.update() );
            }
        }

        TEST_F( JoinManagerTest, TheMovedNodeIsFollowedFrameByFrame )
        {
            struct Frame
            {
                float leftDx;
                float rightDx;
                float leftX;
                float rightX;
            };

            struct Case
            {
                const char * name;
                std::vector<Frame> frames;
            };

            // Left at 0, right at 10, offset 10 along x.
            const Case cases[] = {
                {"left moves, right follows", {{5.f, 0.f, 5.f, 15.f}, {-2.f, 0.f, 3.f, 13.f}}},
                {"right moves, left follows", {{0.f, 4.f, 4.f, 14.f}}},
                {"both move apart: the midpoint", {{-2.f, 4.f, 1.f, 11.f}}},
                // Within 0.5 counts as in place and leaves the last positions; the second small
                // move makes the partner follow the whole 0.8.
                {"small moves add up", {{0.4f, 0.f, 0.4f, 10.f}, {0.4f, 0.f, 0.8f, 10.8f}}},
                {"both small, opposite: stays apart", {{0.4f, -0.4f, 0.4f, 9.6f}, {0.f, 0.f, 0.4f, 9.6f}}},
            };

            for( const Case & c : cases )
            {
                SCOPED_TRACE( c.name );

                TestNode * left = this->node( "l", 0.f, 0.f );
                TestNode * right = this->node( "r", 10.f, 0.f );
                Join * join = m_joins.addJoin( left, right, mt::vec2f( 10.f, 0.f ) );

                for( const Frame & frame : c.frames )
                {
                    move( left, frame.leftDx, 0.f );
                    move( right, frame.rightDx, 0.f );

                    // Every frame is one tick; the expected positions are checked after the tick.
                    m_joins.update();

                    expectAt( left, frame.leftX, 0.f );
                    expectAt( right, frame.rightX, 0.f );
                }

                // Removed so that later cases start with no joins on the manager.
                m_joins.removeJoin( join );
            }
        }

        TEST_F( JoinManagerTest, AChainFollowsInOneTickAndFightingJoinsStopAfterNinePasses )
        {
            TestNode * a = this->node( "a", 0.f, 0.f );
            TestNode * b = this->node( "b", 10.f, 0.f );
            TestNode * c = this->node( "c", 10.f, 10.f );
            m_joins.addJoin( a, b, mt::vec2f( 10.f, 0.f ) );
            m_joins.addJoin( b, c, mt::vec2f( 0.f, 10.f ) );

            // A manager with no joins makes no pass, even one built with a null provider.
            EXPECT_EQ( 0u, JoinManager( nullptr ).update() );

            // From the last of the chain back to its first, within one tick.
            move( c, 3.f, -2.f );
            // c moved by (3,-2): the first pass puts b at c - (0,10) = (13,-2), and the second
            // puts a at b - (10,0) = (3,-2).
            EXPECT_EQ( 2u, m_joins.update() );
            expectAt( a, 3.f, -2.f );
            expectAt( b, 13.f, -2.f );
            expectAt( c, 13.f, 8.f );

            // A second join that wants b elsewhere: the tick gives up after 9 passes.
            m_joins.addJoin( a, b, mt::vec2f( -10.f, 0.f ) );
            move( a, 5.f, 0.f );
            EXPECT_EQ( 9u, m_joins.update() );
        }

        TEST_F( JoinManagerTest, SearchesKnowTheOrderOfTheNodes )
        {
            TestNode * a = this->node( "a", 0.f, 0.f );
            TestNode * b = this->node( "b", 1.f, 0.f );
            TestNode * c = this->node( "c", 2.f, 0.f );
            m_joins.addJoin( a, b, mt::vec2f( 1.f, 0.f ) );
            m_joins.addJoin( c, a, mt::vec2f( -2.f, 0.f ) );

            // isJoin checks order: a is the left of a join with b, but b is never a left of a.
            EXPECT_TRUE( m_joins.isJoin( a, b ) );
            EXPECT_FALSE( m_joins.isJoin( b, a ) );
            EXPECT_TRUE( m_joins.isJoin( c, a ) );

            JoinManager::TVectorNodes nodes;
            // Partners on either side are returned, in the order their joins were added: b (a is
            // left), then c (a is right).
            m_joins.getJoins( a, nodes );
            EXPECT_EQ( (JoinManager::TVectorNodes{b, c}), nodes );

            nodes.clear();
            m_joins.getJoins( b, nodes );
            EXPECT_EQ( (JoinManager::TVectorNodes{a}), nodes );
        }

        TEST_F( JoinManagerTest, AJoinWhoseNodeIsDestroyedIsDropped )
        {
            for( bool leftGoes : {true, false} )
            {
                SCOPED_TRACE( leftGoes );

                TestNode * stays = this->node( "s", 0.f, 0.f );
                TestNode * goes = this->loose( "g", 10.f, 0.f );
                TestNode * third = this->node( "t", 0.f, 10.f );

                // Once with the destroyed node as left and once as right, each joined so that both
                // start in place.
                Join * join = leftGoes == true ? m_joins.addJoin( goes, stays, mt::vec2f( -10.f, 0.f ) ) : m_joins.addJoin( stays, goes, mt::vec2f( 10.f, 0.f ) );
                m_joins.addJoin( stays, third, mt::vec2f( 0.f, 10.f ) );

                // goes came from loose(), so it is not in m_nodes and is not destroyed again in
                // TearDown.
                goes->destroy();

                // Found by no search, and holds no node.
                EXPECT_FALSE( join->isValid() );
                EXPECT_EQ( nullptr, join->getLeft() );
                EXPECT_EQ( nullptr, join->getRight() );
                EXPECT_FALSE( m_joins.isJoin( goes, stays ) );
                EXPECT_FALSE( m_joins.isJoin( stays, goes ) );
                JoinManager::TVectorNodes nodes;
                m_joins.getJoins( stays, nodes );
                EXPECT_EQ( (JoinManager::TVectorNodes{third}), nodes );

                // The next tick drops it and still settles the rest.
                move( stays, 1.f, 0.f );
                m_joins.update();
                // The dead join is gone and only stays–third remains; third followed stays' move
                // to x 1.
                EXPECT_EQ( 1u, m_joins.getJoinCount() );
                expectAt( third, 1.f, 10.f );

                // Clears the remaining join so the next iteration starts from an empty list.
                m_joins.removeAll();
            }
        }

        TEST_F( JoinManagerTest, RemovingJoinsAndRefusedJoinsLeaveTheListAndTheNodesWhole )
        {
            TestNode * a = this->node( "a", 0.f, 0.f );
            TestNode * b = this->loose( "b", 5.f, 0.f );

            Join * join = m_joins.addJoin( a, b, mt::vec2f( 5.f, 0.f ) );
            Join * other = m_joins.addJoin( b, a, mt::vec2f( -5.f, 0.f ) );

            // Removal succeeds once per join; removing it again or removing null gives false and
            // changes nothing.
            EXPECT_TRUE( m_joins.removeJoin( join ) );
            EXPECT_FALSE( m_joins.removeJoin( join ) );
            EXPECT_FALSE( m_joins.removeJoin( nullptr ) );
            EXPECT_EQ( 1u, m_joins.getJoinCount() );

            // Removing a join lets go of its nodes: destroying one later touches no freed join.
            EXPECT_TRUE( m_joins.removeJoin( other ) );
            b->destroy();

            // A null node is refused with a log message naming both sides, with 'NULL' standing
            // for the missing one.
            EXPECT_EQ( nullptr, m_joins.addJoin( a, nullptr, mt::vec2f( 1.f, 0.f ) ) );
            EXPECT_TRUE( TestServices::get().logger().contains( "JoinManager::addJoin invalid join: left 'a' right 'NULL'" ) );

            // Joining a node to itself is refused as well.
            EXPECT_EQ( nullptr, m_joins.addJoin( a, a, mt::vec2f( 1.f, 0.f ) ) );
            EXPECT_TRUE( TestServices::get().logger().contains( "JoinManager::addJoin invalid join: 'a' to itself" ) );

            EXPECT_EQ( 0u, m_joins.getJoinCount() );
        }
    }
}
