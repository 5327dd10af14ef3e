#pragma once

#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/intrusive_ptr_base.h"

namespace Tavik
{
    // What grounds, radars, objects and motors hold of one another: a counted anchor that the
    // anchored object clears when it goes, so a holder finds null instead of a dangling pointer.
    template<class T>
    class CollisionAnchor
        : public tessel::intrusive_ptr_base<CollisionAnchor<T>>
    {
    public:
        explicit CollisionAnchor( T * _object )
            : m_object( _object )
        {
        }

        CollisionAnchor( const CollisionAnchor & ) = delete;
        CollisionAnchor & operator = ( const CollisionAnchor & ) = delete;

    public:
        T * get() const
        {
            return m_object;
        }

        void reset()
        {
            m_object = nullptr;
        }

    private:
        T * m_object;
    };

    template<class T>
    using CollisionAnchorPtr = tessel::intrusive_ptr<CollisionAnchor<T>>;

    // The anchor of T's objects, made on first use and cleared by T's destructor.
    template<class T>
    class CollisionAnchored
    {
    public:
        CollisionAnchored() = default;

        ~CollisionAnchored()
        {
            if( m_anchor != nullptr )
            {
                m_anchor->reset();
            }
        }

        CollisionAnchored( const CollisionAnchored & ) = delete;
        CollisionAnchored & operator = ( const CollisionAnchored & ) = delete;

    public:
        const CollisionAnchorPtr<T> & getAnchor()
        {
            if( m_anchor == nullptr )
            {
                m_anchor = new CollisionAnchor<T>( static_cast<T *>(this) );
            }

            return m_anchor;
        }

    private:
        CollisionAnchorPtr<T> m_anchor;
    };

    // The object behind an anchor, null for none or for an object that is gone.
    template<class T>
    inline T * anchorGet( const CollisionAnchorPtr<T> & _anchor )
    {
        return _anchor != nullptr ? _anchor->get() : nullptr;
    }
}
