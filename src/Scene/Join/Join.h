#pragma once

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    class Node;

    // Keeps the right node at a fixed offset from the left one in local x and y: whichever node
    // moved, the other follows; when both moved, both go to their common midpoint. Distances
    // within 0.5 count as in place.
    //
    // Each of the two nodes knows its joins: a node that is destroyed lets go of them, so a join
    // whose node is gone holds no node any more, moves nothing, and is dropped by its manager.
    class Join
    {
    public:
        Join();
        ~Join();

        Join( const Join & ) = delete;
        Join & operator = ( const Join & ) = delete;

    public:
        void initialize( Node * _left, Node * _right, const mt::vec2f & _offset );

        // The first settling after creation: places the right node at once when it is off.
        void reset();

        // One settling step; true when it moved a node.
        bool update();

    public:
        // Null once either node was destroyed.
        Node * getLeft() const
        {
            return m_left;
        }

        Node * getRight() const
        {
            return m_right;
        }

        const mt::vec2f & getOffset() const
        {
            return m_offset;
        }

        // False once either node was destroyed.
        bool isValid() const
        {
            return m_left != nullptr && m_right != nullptr;
        }

    protected:
        // The node _node is going: the join lets go of both nodes.
        void forgetNode_( Node * _node );
        void unlink_();

    protected:
        Node * m_left;
        Node * m_right;

        mt::vec2f m_lastLeft;
        mt::vec2f m_lastRight;
        mt::vec2f m_offset;

        friend class Node;
    };
}
