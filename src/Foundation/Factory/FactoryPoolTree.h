#pragma once

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/tessel/intrusive_splay_node.h"

#include <cstdint>
#include <functional>
#include <type_traits>

namespace Tavik
{
    // A search tree whose nodes come from a pool that the tree owns. Nodes are placed by plain
    // insertion (no rebalancing); owners give the key of a node and the order of keys.
    // T derives from Factorable and tessel::intrusive_splay_node<T>.
    template<class T, std::uint32_t N>
    class FactoryPoolTree
    {
    public:
        typedef tessel::intrusive_splay_node<T> node_type;

    public:
        FactoryPoolTree()
            : m_root( nullptr )
            , m_walking( false )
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

            while( *link != nullptr )
            {
                parent = *link;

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

        template<class F>
        static void s_foreach( node_type * _node, F & _f )
        {
            // Recurses to the left only; the right spine is a loop.
            while( _node != nullptr )
            {
                node_type * left = _node->m_left;
                node_type * right = _node->m_right;

                _f( static_cast<T *>(_node) );

                s_foreach( left, _f );

                _node = right;
            }
        }

    protected:
        node_type * m_root;
        bool m_walking;

        FactoryPoolStore<T, N> m_pool;
    };
}
