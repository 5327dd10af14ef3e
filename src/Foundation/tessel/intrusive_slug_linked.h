/*
 * Gives each element of an intrusive_slug_list its next and previous links; a null next link means
 * the node is in no list, and link_before_ and unlink_ are the two steps that change a ring,
 * called by the list and its walks.
 */
#pragma once

#include <cstdint>

namespace tessel
{
    template<class T> class intrusive_slug_list;
    template<class T> class intrusive_slug;

    // The links that put a T into an intrusive_slug_list<T>. The list's head and its walkers
    // are nodes of the same shape, told apart by their tag.
    template<class T>
    class intrusive_slug_linked
    {
    public:
        static constexpr std::uint32_t tag_element = 0;
        static constexpr std::uint32_t tag_head = 1;
        static constexpr std::uint32_t tag_slug = 2;

    public:
        intrusive_slug_linked() noexcept
            : m_next( nullptr )
            , m_prev( nullptr )
            , m_tag( tag_element )
        {
        }

        intrusive_slug_linked( const intrusive_slug_linked & ) = delete;
        intrusive_slug_linked & operator = ( const intrusive_slug_linked & ) = delete;

    public:
        bool is_linked() const noexcept
        {
            return m_next != nullptr;
        }

    protected:
        explicit intrusive_slug_linked( std::uint32_t _tag ) noexcept
            : m_next( nullptr )
            , m_prev( nullptr )
            , m_tag( _tag )
        {
        }

        // The node must be unlinked and _position must sit in a ring; the four writes splice it
        // between _position's previous node and _position.
        void link_before_( intrusive_slug_linked * _position ) noexcept
        {
            m_next = _position;
            m_prev = _position->m_prev;
            _position->m_prev->m_next = this;
            _position->m_prev = this;
        }

        // Joins the two neighbours to each other, then nulls both links so that is_linked answers
        // false; the node must be linked.
        void unlink_() noexcept
        {
            m_next->m_prev = m_prev;
            m_prev->m_next = m_next;
            m_next = nullptr;
            m_prev = nullptr;
        }

    protected:
        intrusive_slug_linked * m_next;
        intrusive_slug_linked * m_prev;
        std::uint32_t m_tag;

        friend class intrusive_slug_list<T>;
        friend class intrusive_slug<T>;
    };
}
