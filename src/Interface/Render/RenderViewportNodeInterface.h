#pragma once

#include "Interface/Render/RenderViewportInterface.h"

namespace Tavik
{
    // A viewport node, as its owner sizes it.
    class RenderViewportNodeInterface
        : public RenderViewportInterface
    {
    public:
        virtual void setViewport( const Viewport & _viewport ) = 0;

    protected:
        ~RenderViewportNodeInterface() = default;
    };
}
