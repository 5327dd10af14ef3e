#pragma once

#include "Foundation/tessel/intrusive_slug_list.h"

namespace tessel
{
    // A walk over an intrusive_slug_list that keeps its place while the walk inserts or erases
    // elements: the visited element may be erased without losing the walk's place, elements
    // erased ahead are never visited, elements inserted ahead are, and several walks may run
    // on one list at once. The walk links nothing into the list: it follows the elements' own
    // links, and the list moves its place only when an insert or erase touches it.
    // Lives on the walker's stack; leaving the scope ends the walk, also through an exception.
    template<class T>
    class intrusive_slug
        : public intrusive_slug_linked<T>
    {
    public:
        typedef intrusive_slug_linked<T> linked_type;

    public:
        explicit intrusive_slug( intrusive_slug_list<T> & _list ) noexcept
            : linked_type( linked_type::tag_slug )
            , m_list( &_list )
            , m_outer( _list.m_walks )
            , m_current( nullptr )
            , m_resume( nullptr )
            , m_detached( false )
            , m_eof( false )
        {
            ++m_list->m_slugs;
            m_list->m_walks = this;

            this->enter_( m_list->m_next );
        }

        ~intrusive_slug()
        {
            --m_list->m_slugs;

            m_list->forget_walk_( this );
        }

        intrusive_slug( const intrusive_slug & ) = delete;
        intrusive_slug & operator = ( const intrusive_slug & ) = delete;

    public:
        bool eof() const noexcept
        {
            return m_eof;
        }

        // The element being visited; null once the walk is over.
        T * current() const noexcept
        {
            return m_current;
        }

        T * operator * () const noexcept
        {
            return m_current;
        }

        // To the element after the visited one, or after the place it left when it was erased.
        void advance() noexcept
        {
            if( m_eof )
            {
                return;
            }

            if( m_detached )
            {
                m_detached = false;

                this->enter_( m_resume );

                return;
            }

            this->enter_( static_cast<linked_type *>(m_current)->m_next );
        }

    protected:
        void enter_( linked_type * _node ) noexcept
        {
            if( _node == m_list )
            {
                m_current = nullptr;
                m_eof = true;

                return;
            }

            m_current = static_cast<T *>(_node);
        }

        // The list erases _element: the walk keeps the place it had.
        void erasing_( linked_type * _element ) noexcept
        {
            if( m_detached == false )
            {
                if( static_cast<linked_type *>(m_current) == _element )
                {
                    m_detached = true;
                    m_resume = _element->m_next;
                }
            }
            else if( m_resume == _element )
            {
                m_resume = _element->m_next;
            }
        }

        // The list linked _element right before _position: ahead of the walk, it is visited.
        void inserted_( linked_type * _position, linked_type * _element ) noexcept
        {
            if( m_detached == true && m_resume == _position )
            {
                m_resume = _element;
            }
        }

        // The list dropped every element: the walk is over after the visited one.
        void cleared_() noexcept
        {
            if( m_eof == false )
            {
                m_detached = true;
                m_resume = m_list;
            }
        }

    protected:
        intrusive_slug_list<T> * m_list;
        intrusive_slug * m_outer;
        T * m_current;
        linked_type * m_resume;
        bool m_detached;
        bool m_eof;

        friend class intrusive_slug_list<T>;
    };
}
