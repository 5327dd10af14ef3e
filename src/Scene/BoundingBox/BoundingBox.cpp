#include "Scene/BoundingBox/BoundingBox.h"

namespace Tavik
{
    BoundingBox::BoundingBox()
        : m_boundingBox( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) )
        , m_invalidateBoundingBox( true )
    {
    }

    void BoundingBox::updateBoundingBox()
    {
        m_invalidateBoundingBox = false;

        this->_updateBoundingBox( m_boundingBox );
    }

    void BoundingBox::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        (void)_boundingBox;
    }
}
