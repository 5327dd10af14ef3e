#pragma once

#include "Interface/InputSystemHandler.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    class Node;
    class RenderViewportInterface;
    class RenderCameraInterface;

    // Finds the hot spots under the cursor and offers them the input, as the player uses it.
    class MousePickerSystemInterface
        : public InputSystemHandler
    {
    public:
        virtual void setArrow( Node * _arrow ) = 0;
        virtual void setScene( Node * _scene ) = 0;
        virtual void setRenderViewport( const RenderViewportInterface * _viewport ) = 0;
        virtual void setRenderCamera( const RenderCameraInterface * _camera ) = 0;

        // Drops the entries of unregistered hot spots; once per frame.
        virtual void update() = 0;

        virtual void handleMousePosition( const mt::vec2f & _point ) = 0;
        virtual void handleMouseLeave() = 0;

        // Registered hot spots that are still live.
        virtual std::uint32_t getPickerTrapCount() const = 0;
    };
}
