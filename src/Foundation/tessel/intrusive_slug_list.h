#pragma once

#include "Foundation/tessel/intrusive_slug_linked.h"

#include <cstdint>

namespace tessel
{
    // A circular doubly linked list threaded through its elements. It may be walked with
    // intrusive_slug while the walk inserts or erases elements, and by several walks at once:
    // each walker is a node of the list itself.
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
            , m_slugs( 0 )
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

            element->unlink_();

            --m_size;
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
            linked_type * node = linked_type::skip_slugs_( this->m_next );

            while( node != this )
            {
                linked_type * next = linked_type::skip_slugs_( node->m_next );

                node->m_next = nullptr;
                node->m_prev = nullptr;

                --m_size;

                node = next;
            }

            this->m_next = this;
            this->m_prev = this;
        }

    public:
        std::uint32_t size() const noexcept
        {
            return m_size;
        }

        bool empty() const noexcept
        {
            return m_size == 0;
        }

        // Walks now running on the list.
        std::uint32_t slugs() const noexcept
        {
            return m_slugs;
        }

        T * front() const noexcept
        {
            return this->element_( linked_type::skip_slugs_( this->m_next ) );
        }

        T * back() const noexcept
        {
            linked_type * node = this->m_prev;
            while( node->m_tag == linked_type::tag_slug )
            {
                node = node->m_prev;
            }

            return this->element_( node );
        }

    protected:
        T * element_( linked_type * _node ) const noexcept
        {
            return _node == this ? nullptr : static_cast<T *>(_node);
        }

    protected:
        std::uint32_t m_size;
        std::uint32_t m_slugs;

        friend class intrusive_slug<T>;
    };
}
