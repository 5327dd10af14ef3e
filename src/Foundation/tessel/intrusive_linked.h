#pragma once

namespace tessel
{
    // The list base of an element of a doubly linked list without a head: each link points at
    // the neighbour's list base, or is null at that end of the list.
    template<class T>
    class intrusive_linked
    {
    public:
        constexpr intrusive_linked() noexcept
            : m_left( nullptr )
            , m_right( nullptr )
        {
        }

        intrusive_linked( const intrusive_linked & ) = delete;
        intrusive_linked & operator = ( const intrusive_linked & ) = delete;

    public:
        T * left() const noexcept
        {
            return static_cast<T *>(m_left);
        }

        T * right() const noexcept
        {
            return static_cast<T *>(m_right);
        }

        bool linked() const noexcept
        {
            return m_left != nullptr || m_right != nullptr;
        }

        // Takes this element out of its list; its neighbours close the gap.
        void unlink() noexcept
        {
            if( m_left != nullptr )
            {
                m_left->m_right = m_right;
            }

            if( m_right != nullptr )
            {
                m_right->m_left = m_left;
            }

            m_left = nullptr;
            m_right = nullptr;
        }

        // Splices the whole list of this element into the list of _other, directly to the left
        // of _other. The two lists must be different.
        void splice_left_of( intrusive_linked * _other ) noexcept
        {
            intrusive_linked * otherLeft = _other->m_left;

            intrusive_linked * rightmost = this;
            while( rightmost->m_right != nullptr )
            {
                rightmost = rightmost->m_right;
            }

            rightmost->m_right = _other;
            _other->m_left = rightmost;

            if( otherLeft == nullptr )
            {
                return;
            }

            intrusive_linked * leftmost = this;
            while( leftmost->m_left != nullptr )
            {
                leftmost = leftmost->m_left;
            }

            otherLeft->m_right = leftmost;
            leftmost->m_left = otherLeft;
        }

    protected:
        ~intrusive_linked() = default;

    protected:
        intrusive_linked * m_left;
        intrusive_linked * m_right;
    };
}
