/*
 * A group node that is visited only through a ConcreteVisitor of its own type and that puts its
 * children in isometric order before each render.
 */
#include "Nodes/Isometric/Isometric.h"

namespace Tavik
{
    Isometric::Isometric()
    {
    }

    Isometric::~Isometric()
    {
    }

    void Isometric::visit( Visitor * _visitor )
    {
        ConcreteVisitor<Isometric> * concrete = dynamic_cast<ConcreteVisitor<Isometric> *>(_visitor);

        if( concrete == nullptr )
        {
            return;
        }

        concrete->accept( this );
    }

    void Isometric::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        // Sorted before Node::render, so the children draw in the new order in this same frame.
        m_order.sort( this, m_children );

        Node::render( _viewport, _camera, _debugMask );
    }
}
