/*
 * The box is worked out lazily. invalidateBoundingBox only sets a flag, and getBoundingBox runs
 * updateBoundingBox once before returning the box after each invalidation.
 */
#pragma once

#include "Foundation/Math/box2f.h"

namespace Tavik
{
    // A cached 2D box; node types mark it invalid when their geometry or matrix changes.
    class BoundingBox
    {
    public:
        // Starts out invalid, so the first getBoundingBox call always runs the hook.
        BoundingBox() noexcept
            : m_boundingBox( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) )
            , m_invalidateBoundingBox( true )
        {
        }

    public:
        void updateBoundingBox();

        void invalidateBoundingBox()
        {
            m_invalidateBoundingBox = true;
        }

        bool isInvalidateBoundingBox() const
        {
            return m_invalidateBoundingBox;
        }

        // Not const, because reading may recompute the box in place.
        const mt::box2f & getBoundingBox()
        {
            if( m_invalidateBoundingBox == true )
            {
                this->updateBoundingBox();
            }

            return m_boundingBox;
        }

    protected:
        // The default leaves the box as it is, at zero size in the origin unless a node type fills
        // it in.
        virtual void _updateBoundingBox( mt::box2f & _boundingBox );

    protected:
        ~BoundingBox() = default;

    protected:
        mt::box2f m_boundingBox;
        bool m_invalidateBoundingBox;
    };
}
