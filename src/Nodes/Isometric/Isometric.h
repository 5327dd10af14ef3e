#pragma once

#include "Nodes/IsometricOrder/IsometricOrder.h"

#include "Scene/Node/Node.h"

namespace Tavik
{
    // A group node that draws its children in isometric order, sorting its own children list
    // before each render.
    class Isometric
        : public Node
    {
    public:
        Isometric();
        ~Isometric() override;

    public:
        void visit( Visitor * _visitor ) override;

        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    protected:
        IsometricOrder m_order;
    };
}
