#pragma once

#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;
    class Node;
    class Join;

    // The joins of the player, in creation order; it owns them and settles them once per tick.
    // A join whose node was destroyed is dropped at the next settling, and found by no search.
    class JoinManager
    {
    public:
        typedef std::vector<Node *, tessel::stl_allocator<Node *>> TVectorNodes;

    public:
        explicit JoinManager( ServiceProviderInterface * _serviceProvider );
        ~JoinManager();

        JoinManager( const JoinManager & ) = delete;
        JoinManager & operator = ( const JoinManager & ) = delete;

    public:
        // The new join, settled once; null for a missing node or a node joined to itself.
        Join * addJoin( Node * _left, Node * _right, const mt::vec2f & _offset );

        // False, and nothing touched, for a join that is not in the list.
        bool removeJoin( Join * _join );

        // Exactly that left and that right node: order matters.
        bool isJoin( const Node * _left, const Node * _right ) const;

        // For every join in order: the right node where _node is the left one, else the left
        // node where it is the right one.
        void getJoins( const Node * _node, TVectorNodes & _nodes ) const;

        // At most 9 passes, each over every join forward then backward, until a pass moves
        // nothing; the passes run.
        std::uint32_t update();

        // Deletes every join.
        void removeAll();

        std::uint32_t getJoinCount() const
        {
            return static_cast<std::uint32_t>(m_joins.size());
        }

    protected:
        void removeInvalid_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        typedef std::vector<Join *, tessel::stl_allocator<Join *>> TVectorJoins;
        TVectorJoins m_joins;
    };
}
