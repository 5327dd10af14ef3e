#pragma once

#include "Interface/Input/InputSystemHandler.h"

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    class ArrowInterface;
    class ScriptObject;
    class RenderCameraInterface;
    class RenderViewportInterface;
    struct PickerTrapState;

    // What the mouse picker hands input to: hot spots, from the top-most under the cursor down.
    // Button, move and wheel events arrive with the world point of the click spot; key and enter
    // with the normalised point the picker received.
    class MousePickerTrapInterface
        : public InputSystemHandler
    {
    public:
        // Whether the cursor point, seen through the camera and viewport, is over the trap.
        virtual bool pick( const mt::vec2f & _point, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow ) = 0;

        // True hides the traps below while the cursor stays over this one.
        virtual bool onHandleMouseEnter( const mt::vec2f & _point ) = 0;
        virtual void onHandleMouseLeave() = 0;

        // The state the picker's regTrap handed out, or null when not registered.
        virtual PickerTrapState * getPickerState() = 0;
        // The script object standing for the trap.
        virtual ScriptObject * getPickerEmbed() = 0;
    };
}
