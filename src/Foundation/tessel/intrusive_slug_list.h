#pragma once

#include "Foundation/tessel/intrusive_slug_linked.h"

#include <cstdint>

namespace tessel
{
    // A circular doubly linked list threaded through its elements. It may be walked with
    // intrusive_slug while the walk inserts or erases elements, and by several walks at once:
    // an insert or erase moves the places of the running walks it touches. The running walks
    // of a thread are kept by the thread, innermost first, not by each list: starting a walk
    // touches nothing of the list but its first link, so a walk over the children of a node
    // reads no more of the node than the test for a leaf. A thread that walks no list of T
    // pays one test per insert or erase.
    template<class T>
    class intrusive_slug_list
        : public intrusive_slug_linked<T>
    {
    public:
        typedef intrusive_slug_linked<T> linked_type;

    public:
        intrusive_slug_list() noexcept
            : linked_type( linked_type::tag_head )
            , m_size( 0 )
        {
            this->m_next = this;
            this->m_prev = this;
        }

    public:
        // Before _position: the list itself to append, an element to go in front of it.
        void insert( linked_type * _position, T * _element ) noexcept
        {
            linked_type * element = _element;
            element->link_before_( _position );

            ++m_size;
            ++s_revision;

            if( s_walks != nullptr )
            {
                this->inserted_( _position, element );
            }
        }

        void push_back( T * _element ) noexcept
        {
            this->insert( this, _element );
        }

        void push_front( T * _element ) noexcept
        {
            this->insert( this->m_next, _element );
        }

        // A walker that sits next to _element stays where it is.
        void erase( T * _element ) noexcept
        {
            linked_type * element = _element;

            if( element->m_tag == linked_type::tag_head )
            {
                return;
            }

            if( s_walks != nullptr )
            {
                this->erasing_( element );
            }

            element->unlink_();

            --m_size;
            ++s_revision;
        }

        // Unlinks _element from whichever list holds it, keeping that list's count; nothing for
        // an element in no list. For an element that dies while linked and knows no owner: it
        // finds the list's head along the links.
        static void erase_linked( T * _element ) noexcept
        {
            linked_type * element = _element;

            if( element->is_linked() == false || element->m_tag != linked_type::tag_element )
            {
                return;
            }

            linked_type * node = element->m_next;
            while( node->m_tag != linked_type::tag_head )
            {
                node = node->m_next;
            }

            static_cast<intrusive_slug_list *>(node)->erase( _element );
        }

        // Unlinks every element without ending it; for the owner's teardown, after every walk.
        void clear() noexcept
        {
            for( intrusive_slug<T> * walk = s_walks; walk != nullptr; walk = walk->m_outer )
            {
                if( walk->m_list == this )
                {
                    walk->cleared_();
                }
            }

            linked_type * node = this->m_next;

            while( node != this )
            {
                linked_type * next = node->m_next;

                node->m_next = nullptr;
                node->m_prev = nullptr;

                --m_size;

                node = next;
            }

            this->m_next = this;
            this->m_prev = this;

            ++s_revision;
        }

    public:
        // Counts every insert, erase and clear on any list of T: unchanged, no list of T changed.
        static std::uint32_t revision() noexcept
        {
            return s_revision;
        }

        std::uint32_t size() const noexcept
        {
            return m_size;
        }

        // Reads only the head's first link: one load and compare.
        bool empty() const noexcept
        {
            return this->m_next == this;
        }

        // Exactly one element; reads the head's first link and that element's.
        bool single() const noexcept
        {
            return this->m_next != this && this->m_next->m_next == this;
        }

        // Walks of this thread now running on the list.
        std::uint32_t slugs() const noexcept
        {
            std::uint32_t count = 0;

            for( const intrusive_slug<T> * walk = s_walks; walk != nullptr; walk = walk->m_outer )
            {
                count += walk->m_list == this ? 1 : 0;
            }

            return count;
        }

        T * front() const noexcept
        {
            return this->element_( this->m_next );
        }

        T * back() const noexcept
        {
            return this->element_( this->m_prev );
        }

    protected:
        void inserted_( linked_type * _position, linked_type * _element ) noexcept;
        void erasing_( linked_type * _element ) noexcept;
        void forget_walk_( intrusive_slug<T> * _walk ) noexcept;

        T * element_( linked_type * _node ) const noexcept
        {
            return _node == this ? nullptr : s_element( _node );
        }

        // The element behind links that are not the head's nor a walk's: no test for null.
        static T * s_element( linked_type * _node ) noexcept
        {
            return &static_cast<T &>(*_node);
        }

    protected:
        std::uint32_t m_size;

        static inline std::uint32_t s_revision = 0;

        // The running walks over lists of T of this thread, innermost first. One per binary: a
        // plug-in built with its own copy of this code keeps its own walks, so lists the
        // program walks are changed through the program's code, not a plug-in's copy (no
        // plug-in changes scene lists today).
        static inline thread_local intrusive_slug<T> * s_walks = nullptr;

        friend class intrusive_slug<T>;
    };
}

#include "Foundation/tessel/intrusive_slug.h"

namespace tessel
{
    template<class T>
    void intrusive_slug_list<T>::inserted_( linked_type * _position, linked_type * _element ) noexcept
    {
        for( intrusive_slug<T> * walk = s_walks; walk != nullptr; walk = walk->m_outer )
        {
            if( walk->m_list == this )
            {
                walk->inserted_( _position, _element );
            }
        }
    }

    template<class T>
    void intrusive_slug_list<T>::erasing_( linked_type * _element ) noexcept
    {
        for( intrusive_slug<T> * walk = s_walks; walk != nullptr; walk = walk->m_outer )
        {
            if( walk->m_list == this )
            {
                walk->erasing_( _element );
            }
        }
    }

    template<class T>
    void intrusive_slug_list<T>::forget_walk_( intrusive_slug<T> * _walk ) noexcept
    {
        // Walks end in the reverse order they began: the one ending is nearly always innermost.
        intrusive_slug<T> ** link = &s_walks;

        while( *link != nullptr && *link != _walk )
        {
            link = &(*link)->m_outer;
        }

        if( *link != nullptr )
        {
            *link = _walk->m_outer;
        }
    }
}
