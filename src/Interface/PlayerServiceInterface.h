#pragma once

#include "Interface/ServiceInterface.h"

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    class MousePickerSystemInterface;
    class GlobalHandleSystemInterface;

    // The player runs the game's scenes. What the global handlers and the mouse picker need of
    // it: the global mouse conversions through the render camera, and the two input systems it
    // owns.
    class PlayerServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "PlayerService" )

    public:
        // Normalised window point to world point through the render camera.
        virtual void calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) = 0;
        // Normalised window delta at the point to a world delta (projection only).
        virtual void calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) = 0;

    public:
        virtual MousePickerSystemInterface * getMousePickerSystem() = 0;
        virtual GlobalHandleSystemInterface * getGlobalHandleSystem() = 0;
    };
}
