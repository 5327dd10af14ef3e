#pragma once

#include "Nodes/IsometricOrder/IsometricOrder.h"
#include "Nodes/Layer2D/Layer2D.h"

namespace Tavik
{
    // A 2D layer that draws its children in isometric order, sorting its own children list
    // before each render.
    class Layer2DIsometric
        : public Layer2D
    {
    public:
        Layer2DIsometric();
        ~Layer2DIsometric() override;

    public:
        void visit( Visitor * _visitor ) override;

        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    protected:
        IsometricOrder m_order;
    };
}
