#pragma once

#include "Scene/Node/Node.h"

namespace Tavik
{
    // A bare place in a scene: it draws nothing, not even its debug outline; only its position
    // and its children matter.
    class Point
        : public Node
    {
    public:
        Point();
        ~Point() override;

    protected:
        void _debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;
    };
}
