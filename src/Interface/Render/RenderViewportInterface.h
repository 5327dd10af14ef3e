#pragma once

#include "Foundation/Viewport.h"

namespace Tavik
{
    // The rectangle a pass draws into, in content coordinates.
    class RenderViewportInterface
    {
    public:
        virtual const Viewport & getViewport() const = 0;

    protected:
        // Viewports are owned by their nodes, never deleted through this part.
        ~RenderViewportInterface() = default;
    };
}
