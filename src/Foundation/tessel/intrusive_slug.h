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
            , m_outer( intrusive_slug_list<T>::s_walks )
            , m_current( _list.front() )
            , m_place( _list.m_next != &_list ? _list.m_next->m_next : &_list )
        {
            intrusive_slug_list<T>::s_walks = this;
        }

        ~intrusive_slug()
        {
            // Walks live on their thread's stack: the one ending is the innermost.
            if( intrusive_slug_list<T>::s_walks == this )
            {
                intrusive_slug_list<T>::s_walks = m_outer;

                return;
            }

            m_list->forget_walk_( this );
        }

        intrusive_slug( const intrusive_slug & ) = delete;
        intrusive_slug & operator = ( const intrusive_slug & ) = delete;

    public:
        bool eof() const noexcept
        {
            return m_current == nullptr;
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
            if( m_current == nullptr )
            {
                return;
            }

            linked_type * place = m_place;

            if( place == m_list )
            {
                m_current = nullptr;

                return;
            }

            m_current = intrusive_slug_list<T>::s_element( place );
            m_place = place->m_next;
        }

        // The whole walk at once: _f sees every element the eof/advance loop would visit. The
        // end and the visited element stay in registers; only the place ahead is kept in the
        // walk, where the list moves it.
        template<class F>
        void each( F _f )
        {
            T * element = m_current;

            if( element == nullptr )
            {
                return;
            }

            const linked_type * end = m_list;

            for( ;; )
            {
                _f( element );

                linked_type * place = m_place;

                if( place == end )
                {
                    break;
                }

                element = intrusive_slug_list<T>::s_element( place );
                m_place = place->m_next;
            }

            m_current = nullptr;
        }

    protected:
        // The list erases _element: a walk about to go there goes past it instead. The visited
        // element needs nothing: the place ahead was taken before it was visited.
        void erasing_( linked_type * _element ) noexcept
        {
            if( m_place == _element )
            {
                m_place = _element->m_next;
            }
        }

        // The list linked _element right before _position: right before the place ahead, it is
        // ahead of the walk and is visited next.
        void inserted_( linked_type * _position, linked_type * _element ) noexcept
        {
            if( m_place == _position )
            {
                m_place = _element;
            }
        }

        // The list dropped every element: the walk is over after the visited one.
        void cleared_() noexcept
        {
            m_place = m_list;
        }

    protected:
        intrusive_slug_list<T> * m_list;
        intrusive_slug * m_outer;
        T * m_current;
        // The element visited after m_current, or the list itself at the end.
        linked_type * m_place;

        friend class intrusive_slug_list<T>;
    };
}
