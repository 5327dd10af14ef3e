/*
 * Builds the collision fixtures on top of ScriptTest. SetUp runs script that binds a new collision
 * ground to the name ground and reads the object back. object and radar create nodes through
 * createNode, set their position and size, and remember both the node and its script name.
 * TearDown first deletes every remembered name from the script, then destroys every node, and only
 * then tears down the base class. destroyNode does the same for one node early and removes it from
 * both lists, so TearDown does not meet it again.
 */
#include "Support/Modules/CollisionTest.h"

#include <algorithm>

namespace Tavik
{
    namespace ModulesTest
    {
        void CollisionTest::SetUp()
        {
            ScriptTest::SetUp();

            this->run( "ground = createCollisionGround()\n" );

            ground = extractObject<CollisionGround>( "ground" );
            ASSERT_NE( nullptr, ground );
        }

        void CollisionTest::TearDown()
        {
            for( const std::string & variable : variables )
            {
                // Names are dropped before the nodes are destroyed, the same order destroyNode
                // uses.
                this->run( ("del " + variable + "\n").c_str() );
            }

            for( Node * node : nodes )
            {
                node->destroy();
            }

            nodes.clear();
            variables.clear();

            ScriptTest::TearDown();
        }

        PythonCollisionObject * CollisionTest::object( const char * _variable, float _x, float _y, float _radius, float _mass )
        {
            // createNode binds the node to _variable in __main__; the cast relies on the prototype
            // for this type name making a PythonCollisionObject.
            PythonCollisionObject * node = static_cast<PythonCollisionObject *>(createNode( "PythonCollisionObject", _variable ));

            node->setLocalPosition( mt::vec3f( _x, _y, 0.f ) );
            node->setRadius( _radius );
            node->setMass( _mass );

            nodes.push_back( node );
            variables.push_back( _variable );

            return node;
        }

        PythonCollisionRadar * CollisionTest::radar( const char * _variable, float _x, float _y, float _radius )
        {
            PythonCollisionRadar * node = static_cast<PythonCollisionRadar *>(createNode( "PythonCollisionRadar", _variable ));

            node->setLocalPosition( mt::vec3f( _x, _y, 0.f ) );
            node->setRadius( _radius );

            nodes.push_back( node );
            variables.push_back( _variable );

            return node;
        }

        void CollisionTest::destroyNode( Node * _node, const char * _variable )
        {
            // The node and the name must both be in the lists, since the iterator from find is
            // erased without a check.
            nodes.erase( std::find( nodes.begin(), nodes.end(), _node ) );
            variables.erase( std::find( variables.begin(), variables.end(), _variable ) );

            this->run( (std::string( "del " ) + _variable + "\n").c_str() );

            _node->destroy();
        }

        mt::vec3f CollisionTest::position( Node * _node ) const
        {
            return _node->getWorldPosition();
        }
    }
}
