/*
 * Recomputes the cached box through the node type's hook and clears the invalid flag.
 */
#include "Scene/BoundingBox/BoundingBox.h"

namespace Tavik
{
    void BoundingBox::updateBoundingBox()
    {
        // Cleared before the hook, so a hook that invalidates again leaves the box marked for one
        // more update.
        m_invalidateBoundingBox = false;

        this->_updateBoundingBox( m_boundingBox );
    }

    void BoundingBox::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        (void)_boundingBox;
    }
}
