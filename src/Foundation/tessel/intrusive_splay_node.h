/*
 * Keeps the parent, left and right links of a tree node inside the object T itself; each getter
 * turns a link back into its T by a static cast, so a null link gives null.
 */
#pragma once

namespace tessel
{
    // The links of a node of an intrusive search tree, kept inside the node object T.
    template<class T>
    class intrusive_splay_node
    {
    public:
        intrusive_splay_node() noexcept
            : m_parent( nullptr )
            , m_left( nullptr )
            , m_right( nullptr )
        {
        }

        intrusive_splay_node( const intrusive_splay_node & ) = delete;
        intrusive_splay_node & operator = ( const intrusive_splay_node & ) = delete;

    public:
        T * getParent() const noexcept
        {
            return s_object( m_parent );
        }

        T * getLeft() const noexcept
        {
            return s_object( m_left );
        }

        T * getRight() const noexcept
        {
            return s_object( m_right );
        }

    public:
        intrusive_splay_node * m_parent;
        intrusive_splay_node * m_left;
        intrusive_splay_node * m_right;

    protected:
        // Assumes every linked node is the base of a T; a null link stays null.
        static T * s_object( intrusive_splay_node * _node ) noexcept
        {
            return static_cast<T *>(_node);
        }
    };
}
