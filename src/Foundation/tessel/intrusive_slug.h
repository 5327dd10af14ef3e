#pragma once

#include "Foundation/tessel/intrusive_slug_list.h"

namespace tessel
{
    // A walk over an intrusive_slug_list, itself linked into the list right behind the element
    // it visits. So the visited element may be erased without losing the walk's place, elements
    // erased ahead are never visited, elements inserted ahead are, and other walks skip it.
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
            , m_current( nullptr )
            , m_eof( false )
        {
            ++m_list->m_slugs;

            this->step_( m_list );
        }

        ~intrusive_slug()
        {
            --m_list->m_slugs;

            if( this->is_linked() )
            {
                this->unlink_();
            }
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

        // To the next element after the walker, whatever became of the visited one.
        void advance() noexcept
        {
            if( m_eof )
            {
                return;
            }

            this->step_( this );
        }

    protected:
        void step_( linked_type * _from ) noexcept
        {
            linked_type * node = linked_type::skip_slugs_( _from->m_next );

            if( this->is_linked() )
            {
                this->unlink_();
            }

            if( node == m_list )
            {
                m_current = nullptr;
                m_eof = true;

                return;
            }

            m_current = static_cast<T *>(node);

            this->link_before_( node->m_next );
        }

    protected:
        intrusive_slug_list<T> * m_list;
        T * m_current;
        bool m_eof;
    };
}
