#pragma once

#include "Interface/Input/InputSystemHandler.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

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

        // True for a trap that picks by the click spot in the world: the picker's hover pass
        // then brings the cursor to the world once for all the traps seen through one camera
        // and viewport, and asks pickWorld instead of pick. Asked once, when the trap registers.
        virtual bool isPickWorld() const
        {
            return false;
        }

        // The same answer as pick, from what the picker already asked the arrow: _worldPoint is
        // its screenToWorldClick of _point through _camera and _viewport, _clickMode its
        // getClickMode. A trap that tests no world point keeps this one.
        virtual bool pickWorld( const mt::vec2f & _point, mt::vec2f _worldPoint, std::int32_t _clickMode, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow )
        {
            (void)_worldPoint;
            (void)_clickMode;

            return this->pick( _point, _viewport, _camera, _arrow );
        }

        // True hides the traps below while the cursor stays over this one.
        virtual bool onHandleMouseEnter( const mt::vec2f & _point ) = 0;
        virtual void onHandleMouseLeave() = 0;

        // The state the picker's regTrap handed out, or null when not registered.
        virtual PickerTrapState * getPickerState() = 0;
        // The script object standing for the trap.
        virtual ScriptObject * getPickerEmbed() = 0;
    };
}
