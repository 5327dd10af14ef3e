#pragma once

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/tessel/intrusive_splay_node.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace Tavik
{
    // A search tree whose nodes come from a pool that the tree owns; owners give the key of a
    // node and the order of keys. T derives from Factorable and tessel::intrusive_splay_node<T>.
    //
    // The tree stays balanced whatever the order of insertion (a pak lists its names sorted):
    // a subtree that grows too deep is rebuilt perfectly balanced (a scapegoat tree), so its
    // depth stays below log(n) / log(3/2) + 1. Lookups never change the tree, so they may run
    // from several threads at once, as the file groups' do.
    template<class T, std::uint32_t N>
    class FactoryPoolTree
    {
    public:
        typedef tessel::intrusive_splay_node<T> node_type;

    public:
        FactoryPoolTree()
            : m_root( nullptr )
            , m_walking( false )
            , m_size( 0 )
            , m_maxSize( 0 )
        {
            static_assert( std::is_base_of<Factorable, T>::value, "tree nodes are factory-made" );
            static_assert( std::is_base_of<node_type, T>::value, "tree nodes carry their links" );
        }

        ~FactoryPoolTree()
        {
            this->clear();

            m_pool.release();
        }

        FactoryPoolTree( const FactoryPoolTree & ) = delete;
        FactoryPoolTree & operator = ( const FactoryPoolTree & ) = delete;

    public:
        // A new node, not yet in the tree.
        T * createNode()
        {
            return m_pool.createObject();
        }

        // The node whose key equals _key, or null.
        template<class K, class KeyOf, class Less = std::less<>>
        T * find( const K & _key, KeyOf _keyOf, Less _less = Less() ) const
        {
            node_type * node = m_root;

            while( node != nullptr )
            {
                T * object = static_cast<T *>(node);

                if( _less( _keyOf( *object ), _key ) )
                {
                    node = node->m_right;
                }
                else if( _less( _key, _keyOf( *object ) ) )
                {
                    node = node->m_left;
                }
                else
                {
                    return object;
                }
            }

            return nullptr;
        }

        // Links _object at its place in key order. Keys are unique: false, and nothing linked,
        // when a node of an equal key is already there.
        template<class KeyOf, class Less = std::less<>>
        bool insert( T * _object, KeyOf _keyOf, Less _less = Less() )
        {
            node_type * node = _object;
            node_type * parent = nullptr;
            node_type ** link = &m_root;
            std::uint32_t depth = 0;

            while( *link != nullptr )
            {
                parent = *link;
                ++depth;

                T * object = static_cast<T *>(parent);

                if( _less( _keyOf( *object ), _keyOf( *_object ) ) )
                {
                    link = &parent->m_right;
                }
                else if( _less( _keyOf( *_object ), _keyOf( *object ) ) )
                {
                    link = &parent->m_left;
                }
                else
                {
                    return false;
                }
            }

            node->m_parent = parent;
            node->m_left = nullptr;
            node->m_right = nullptr;
            *link = node;

            ++m_size;
            if( m_size > m_maxSize )
            {
                m_maxSize = m_size;
            }

            if( depth > s_depthLimit( m_maxSize ) )
            {
                this->rebalanceFrom_( node );
            }

            return true;
        }

        // Unlinks _object from the tree; it stays alive and is the caller's to destroy.
        void erase( T * _object )
        {
            node_type * node = _object;

            if( node->m_left == nullptr )
            {
                this->replace_( node, node->m_right );
            }
            else if( node->m_right == nullptr )
            {
                this->replace_( node, node->m_left );
            }
            else
            {
                node_type * next = node->m_right;
                while( next->m_left != nullptr )
                {
                    next = next->m_left;
                }

                if( next->m_parent != node )
                {
                    this->replace_( next, next->m_right );
                    next->m_right = node->m_right;
                    next->m_right->m_parent = next;
                }

                this->replace_( node, next );
                next->m_left = node->m_left;
                next->m_left->m_parent = next;
            }

            node->m_parent = nullptr;
            node->m_left = nullptr;
            node->m_right = nullptr;

            --m_size;

            // Many erasures leave a tree deeper than its size deserves: rebuild it whole.
            if( std::uint64_t( m_size ) * 3 < std::uint64_t( m_maxSize ) * 2 )
            {
                m_root = this->rebuild_( m_root, nullptr, m_size );
                m_maxSize = m_size;
            }
        }

        // Visits every node, each before the nodes below it and its left subtree before its
        // right one. The visitor may destroy the visited node, but not otherwise change the tree.
        template<class F>
        void foreach( F _f )
        {
            walking_scope scope( m_walking );

            s_foreach( m_root, _f );
        }

        // Destroys every node, each before the nodes below it; the pool stays.
        void clear()
        {
            if( m_root != nullptr )
            {
                walking_scope scope( m_walking );

                auto destroy = []( T * _object ) { _object->destroy(); };

                s_foreach( m_root, destroy );
            }

            m_root = nullptr;
            m_size = 0;
            m_maxSize = 0;
        }

    public:
        T * getRoot() const noexcept
        {
            return static_cast<T *>(m_root);
        }

        bool empty() const noexcept
        {
            return m_root == nullptr;
        }

        // True while the tree's nodes are walked: by the tree itself, or by an owner's walk.
        bool isWalking() const noexcept
        {
            return m_walking;
        }

        void setWalking( bool _walking ) noexcept
        {
            m_walking = _walking;
        }

        std::uint32_t countObject() const noexcept
        {
            return m_pool.countObject();
        }

        const FactoryPtr & getFactory() const noexcept
        {
            return m_pool.getFactory();
        }

    protected:
        class walking_scope
        {
        public:
            explicit walking_scope( bool & _walking ) noexcept
                : m_walking( _walking )
                , m_previous( _walking )
            {
                m_walking = true;
            }

            ~walking_scope()
            {
                m_walking = m_previous;
            }

        private:
            bool & m_walking;
            bool m_previous;
        };

        void replace_( node_type * _node, node_type * _with ) noexcept
        {
            node_type * parent = _node->m_parent;

            if( parent == nullptr )
            {
                m_root = _with;
            }
            else if( parent->m_left == _node )
            {
                parent->m_left = _with;
            }
            else
            {
                parent->m_right = _with;
            }

            if( _with != nullptr )
            {
                _with->m_parent = parent;
            }
        }

        typedef std::vector<node_type *, tessel::stl_allocator<node_type *>> TVectorNodes;

        // Each node before the nodes below it, left subtree before right, without recursion;
        // the links of a node are read before the visitor may destroy it.
        template<class F>
        static void s_foreach( node_type * _node, F & _f )
        {
            TVectorNodes pending;

            while( _node != nullptr )
            {
                node_type * left = _node->m_left;
                node_type * right = _node->m_right;

                _f( static_cast<T *>(_node) );

                if( right != nullptr )
                {
                    pending.push_back( right );
                }

                if( left != nullptr )
                {
                    _node = left;
                }
                else if( pending.empty() == false )
                {
                    _node = pending.back();
                    pending.pop_back();
                }
                else
                {
                    _node = nullptr;
                }
            }
        }

        // The deepest a node may lie in a tree that has held _size nodes: log(_size) / log(3/2).
        static std::uint32_t s_depthLimit( std::uint32_t _size ) noexcept
        {
            return _size < 2 ? 0 : static_cast<std::uint32_t>(std::log( double( _size ) ) / std::log( 1.5 ));
        }

        static std::uint32_t s_count( node_type * _node )
        {
            std::uint32_t count = 0;
            auto counter = [&count]( T * ) { ++count; };
            s_foreach( _node, counter );

            return count;
        }

        // Walks up from a node that lies too deep to the first ancestor whose one side holds
        // more than two thirds of it, and rebuilds that ancestor's subtree balanced.
        void rebalanceFrom_( node_type * _node )
        {
            std::uint32_t size = 1;

            for( node_type * child = _node; child->m_parent != nullptr; child = child->m_parent )
            {
                node_type * parent = child->m_parent;
                node_type * sibling = parent->m_left == child ? parent->m_right : parent->m_left;
                std::uint32_t total = size + s_count( sibling ) + 1;

                if( std::uint64_t( size ) * 3 > std::uint64_t( total ) * 2 )
                {
                    node_type * above = parent->m_parent;
                    node_type ** link = above == nullptr ? &m_root : (above->m_left == parent ? &above->m_left : &above->m_right);
                    *link = this->rebuild_( parent, above, total );

                    return;
                }

                size = total;
            }
        }

        // The subtree of _count nodes at _node, relinked perfectly balanced under _parent; its
        // new top is answered.
        node_type * rebuild_( node_type * _node, node_type * _parent, std::uint32_t _count )
        {
            TVectorNodes nodes;
            nodes.reserve( _count );

            // In key order, without recursion.
            TVectorNodes pending;
            node_type * cursor = _node;
            while( cursor != nullptr || pending.empty() == false )
            {
                while( cursor != nullptr )
                {
                    pending.push_back( cursor );
                    cursor = cursor->m_left;
                }

                cursor = pending.back();
                pending.pop_back();
                nodes.push_back( cursor );
                cursor = cursor->m_right;
            }

            return s_build( nodes, 0, nodes.size(), _parent );
        }

        // Recursion as deep as the balanced result: log2 of the node count.
        static node_type * s_build( const TVectorNodes & _nodes, std::size_t _begin, std::size_t _end, node_type * _parent )
        {
            if( _begin == _end )
            {
                return nullptr;
            }

            std::size_t middle = _begin + (_end - _begin) / 2;
            node_type * node = _nodes[middle];

            node->m_parent = _parent;
            node->m_left = s_build( _nodes, _begin, middle, node );
            node->m_right = s_build( _nodes, middle + 1, _end, node );

            return node;
        }

    protected:
        node_type * m_root;
        bool m_walking;
        std::uint32_t m_size;
        std::uint32_t m_maxSize;

        FactoryPoolStore<T, N> m_pool;
    };
}
