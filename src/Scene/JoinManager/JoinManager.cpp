/*
 * Owns the joins. addJoin checks its nodes, then creates, settles and appends a join. removeJoin
 * and removeAll delete joins, and the queries skip any join that lost a node. update first deletes
 * every join that lost a node. It then runs passes, each over the list forward and then backward,
 * until a pass moves nothing or the limit is reached, and returns the number of passes it ran.
 */
#include "Scene/JoinManager/JoinManager.h"

#include "Scene/Join/Join.h"
#include "Scene/Node/Node.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        // Joins that keep disturbing each other stop here.
        constexpr std::uint32_t s_maxPasses = 9;
    }

    JoinManager::JoinManager( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
    {
    }

    JoinManager::~JoinManager()
    {
        this->removeAll();
    }

    Join * JoinManager::addJoin( Node * _left, Node * _right, const mt::vec2f & _offset )
    {
        // Both rejections log an error and return null before anything is allocated.
        if( _left == nullptr || _right == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("JoinManager::addJoin invalid join: left '%s' right '%s'"
                , _left != nullptr ? _left->getName().c_str() : "NULL"
                , _right != nullptr ? _right->getName().c_str() : "NULL"
                );

            return nullptr;
        }

        if( _left == _right )
        {
            LOGGER_ERROR( m_serviceProvider )("JoinManager::addJoin invalid join: '%s' to itself"
                , _left->getName().c_str()
                );

            return nullptr;
        }

        // The list owns it from here on; it is deleted by removeJoin, removeInvalid_ or removeAll.
        Join * join = new Join();

        join->initialize( _left, _right, _offset );
        join->reset();

        m_joins.push_back( join );

        return join;
    }

    bool JoinManager::removeJoin( Join * _join )
    {
        // A pointer that is not in the list is neither erased nor deleted, so a join is never
        // deleted twice through this path.
        TVectorJoins::iterator it = std::find( m_joins.begin(), m_joins.end(), _join );

        if( it == m_joins.end() )
        {
            return false;
        }

        m_joins.erase( it );

        delete _join;

        return true;
    }

    bool JoinManager::isJoin( const Node * _left, const Node * _right ) const
    {
        for( const Join * join : m_joins )
        {
            if( join->isValid() == true && join->getLeft() == _left && join->getRight() == _right )
            {
                return true;
            }
        }

        return false;
    }

    void JoinManager::getJoins( const Node * _node, TVectorNodes & _nodes ) const
    {
        for( const Join * join : m_joins )
        {
            if( join->isValid() == false )
            {
                continue;
            }

            if( join->getLeft() == _node )
            {
                _nodes.push_back( join->getRight() );
            }
            else if( join->getRight() == _node )
            {
                _nodes.push_back( join->getLeft() );
            }
        }
    }

    std::uint32_t JoinManager::update()
    {
        // Pruning first means each join the passes reach held both nodes when the settling began.
        this->removeInvalid_();

        if( m_joins.empty() == true )
        {
            return 0;
        }

        std::uint32_t pass = 0;

        while( pass != s_maxPasses )
        {
            ++pass;

            bool moved = false;

            // By index: a setter's hook may destroy a node, which only empties its joins.
            for( TVectorJoins::size_type index = 0; index != m_joins.size(); ++index )
            {
                moved |= m_joins[index]->update();
            }

            // The backward sweep carries a correction toward the start of a chain in the same
            // pass. With joins A–B and B–C after C moved, the forward sweep moves B and the
            // backward sweep then moves A.
            for( TVectorJoins::size_type index = m_joins.size(); index != 0; --index )
            {
                moved |= m_joins[index - 1]->update();
            }

            // Without this break the loop runs all 9 passes and exits, possibly with joins still
            // off.
            if( moved == false )
            {
                break;
            }
        }

        // 0 only for an empty list after pruning; otherwise a number from 1 to 9.
        return pass;
    }

    void JoinManager::removeAll()
    {
        TVectorJoins joins;
        // m_joins is empty before any join is deleted; each join's destructor unlinks it from its
        // nodes.
        joins.swap( m_joins );

        for( Join * join : joins )
        {
            delete join;
        }
    }

    void JoinManager::removeInvalid_()
    {
        TVectorJoins::iterator end = std::remove_if( m_joins.begin(), m_joins.end(), []( Join * _join )
        {
            if( _join->isValid() == true )
            {
                return false;
            }

            // Each dead join is deleted as remove_if rejects it; the erase below then drops the
            // leftover pointers at the tail.
            delete _join;

            return true;
        } );

        m_joins.erase( end, m_joins.end() );
    }
}
