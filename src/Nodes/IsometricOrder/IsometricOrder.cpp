/*
 * An insertion sort that walks a snapshot of the children and moves each one back past the earlier
 * ones it belongs before, repeating each move in the real list.
 */
#include "Nodes/IsometricOrder/IsometricOrder.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // Whether _node belongs in front of _previous.
        bool s_before( const Node * _node, const Node * _previous )
        {
            const mt::vec3f & node = _node->getLocalPosition();
            const mt::vec3f & previous = _previous->getLocalPosition();

            // Within 0.1 in y, the smaller x goes first: a previous node at (4, 10) and a node at
            // (2, 10.05) make the node move before it.
            if( std::fabs( previous.y - node.y ) < 0.1f )
            {
                return previous.x > node.x;
            }

            return previous.y > node.y;
        }
    }

    void IsometricOrder::sort( Node * _parent, Node::TListChildren & _children )
    {
        if( _children.size() < 2 )
        {
            return;
        }

        // The snapshot comes from foreachChildren, and the loop below reads only the snapshot
        // while it changes _children.
        m_order.clear();

        _parent->foreachChildren( [this]( Node * _child )
        {
            m_order.push_back( _child );
        } );

        for( std::size_t index = 1; index < m_order.size(); ++index )
        {
            Node * node = m_order[index];

            // Strict comparisons stop at equal positions, which keeps equal children in list
            // order.
            for( std::size_t position = index; position != 0 && s_before( node, m_order[position - 1] ) == true; --position )
            {
                Node * previous = m_order[position - 1];

                _children.erase( node );
                _children.insert( previous, node );

                m_order[position] = previous;
                m_order[position - 1] = node;
            }
        }
    }
}
