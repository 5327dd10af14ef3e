/*
 * A Layer2D whose children list is reordered in place by IsometricOrder before it is drawn.
 */
#include "Nodes/Layer2DIsometric/Layer2DIsometric.h"

namespace Tavik
{
    Layer2DIsometric::Layer2DIsometric()
    {
    }

    Layer2DIsometric::~Layer2DIsometric()
    {
    }

    void Layer2DIsometric::visit( Visitor * _visitor )
    {
        ConcreteVisitor<Layer2DIsometric> * concrete = dynamic_cast<ConcreteVisitor<Layer2DIsometric> *>(_visitor);

        if( concrete == nullptr )
        {
            return;
        }

        concrete->accept( this );
    }

    void Layer2DIsometric::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        // The sort runs on every render, so children that moved are reordered before Layer2D draws
        // them.
        m_order.sort( this, m_children );

        Layer2D::render( _viewport, _camera, _debugMask );
    }
}
