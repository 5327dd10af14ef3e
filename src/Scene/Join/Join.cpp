/*
 * Links two nodes and settles them so that the right node stays at the left one plus the offset,
 * in local x and y. initialize registers the join with each distinct node, and unlink_ and
 * forgetNode_ undo that. reset and update read and write the nodes' local positions, setting z to
 * 0 on every write. update compares the current positions with the last settled ones to tell which
 * node moved, and its manager calls it again until nothing moves.
 */
#include "Scene/Join/Join.h"

#include "Scene/Node/Node.h"

namespace Tavik
{
    namespace
    {
        // Squared distances compare with 0.5 units.
        constexpr float s_tolerance = 0.25f;

        float s_sqrlength( const mt::vec2f & _v )
        {
            return mt::dot_v2_v2( _v, _v );
        }

        mt::vec2f s_position( const Node * _node )
        {
            const mt::vec3f & position = _node->getLocalPosition();

            return mt::vec2f( position.x, position.y );
        }

        void s_setPosition( Node * _node, const mt::vec2f & _position )
        {
            // Any depth the node had is dropped: z is written as 0.
            _node->setLocalPosition( mt::vec3f( _position, 0.f ) );
        }
    }

    Join::Join()
        : m_left( nullptr )
        , m_right( nullptr )
    {
    }

    Join::~Join()
    {
        this->unlink_();
    }

    void Join::initialize( Node * _left, Node * _right, const mt::vec2f & _offset )
    {
        // Drops any earlier pair first, so re-initializing leaves no stale entry in the old nodes'
        // join lists.
        this->unlink_();

        m_left = _left;
        m_right = _right;
        m_offset = _offset;

        if( m_left != nullptr )
        {
            m_left->addJoin_( this );
        }

        // A join whose two sides are the same node is registered once, and unlink_ removes it once
        // to match.
        if( m_right != nullptr && m_right != m_left )
        {
            m_right->addJoin_( this );
        }
    }

    void Join::unlink_()
    {
        if( m_left != nullptr )
        {
            m_left->removeJoin_( this );
        }

        if( m_right != nullptr && m_right != m_left )
        {
            m_right->removeJoin_( this );
        }

        m_left = nullptr;
        m_right = nullptr;
    }

    void Join::forgetNode_( Node * _node )
    {
        // The going node's own list is being walked by it: only the other one is touched.
        Node * other = m_left == _node ? m_right : m_left;

        // The second test covers a join that holds the same node on both sides.
        if( other != nullptr && other != _node )
        {
            other->removeJoin_( this );
        }

        m_left = nullptr;
        m_right = nullptr;
    }

    void Join::reset()
    {
        if( this->isValid() == false )
        {
            return;
        }

        mt::vec2f left = s_position( m_left );
        mt::vec2f right = s_position( m_right );

        m_lastLeft = left;
        m_lastRight = right;

        if( s_sqrlength( right - left - m_offset ) > s_tolerance )
        {
            s_setPosition( m_right, left + m_offset );
        }
    }

    bool Join::update()
    {
        if( this->isValid() == false )
        {
            return false;
        }

        mt::vec2f left = s_position( m_left );
        mt::vec2f right = s_position( m_right );

        // Gap within tolerance: with offset (10,0), left (0,0) and right (10.4,0), the squared gap
        // is 0.16, which is under 0.25, so nothing moves and the last positions stay as they are.
        if( s_sqrlength( right - left - m_offset ) < s_tolerance )
        {
            return false;
        }

        bool leftMoved = s_sqrlength( m_lastLeft - left ) > s_tolerance;
        bool rightMoved = s_sqrlength( m_lastRight - right ) > s_tolerance;

        if( leftMoved == true && rightMoved == true )
        {
            // For example, offset (10,0), left moved to (0,0) and right moved to (20,0) give
            // middle (10,0), so left goes to (5,0) and right to (15,0).
            mt::vec2f middle = (left + right) * 0.5f;
            mt::vec2f half = m_offset * 0.5f;

            m_lastLeft = middle - half;
            m_lastRight = middle + half;

            s_setPosition( m_left, m_lastLeft );
            s_setPosition( m_right, m_lastRight );

            return true;
        }

        // Only the left node moved, so the right node follows it and the left one stays where it
        // is.
        if( leftMoved == true )
        {
            m_lastLeft = left;
            m_lastRight = left + m_offset;

            s_setPosition( m_right, m_lastRight );

            return true;
        }

        if( rightMoved == true )
        {
            m_lastRight = right;
            m_lastLeft = right - m_offset;

            s_setPosition( m_left, m_lastLeft );

            return true;
        }

        // The gap is off, yet neither node moved beyond tolerance since the last settling, so the
        // join leaves both nodes alone.
        return false;
    }
}
