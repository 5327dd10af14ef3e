#pragma once

#include "Interface/Input/InputSystemHandler.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ArrowInterface;
    class MousePickerTrapInterface;
    class Node;
    class RenderCameraInterface;
    class RenderViewportInterface;
    struct PickerTrapState;

    typedef std::vector<MousePickerTrapInterface *, tessel::stl_allocator<MousePickerTrapInterface *>> TVectorPickerTraps;

    // Finds the traps under the cursor in the scene's drawing order, tells them when the cursor
    // enters and leaves, and offers them input from the top down until one takes it. The player
    // owns the one instance and hands it out through getMousePickerSystem. Input points are
    // normalised window points; they reach the world only through the arrow.
    class MousePickerSystemInterface
        : public InputSystemHandler
    {
    public:
        // While set, no trap counts as under the cursor; key events still reach every trap.
        virtual void setBlock( bool _value ) = 0;
        // The answer for an event a trap took; when true, a trap that took its enter also hides
        // the traps below it.
        virtual void setHandleValue( bool _value ) = 0;

        virtual void setArrow( ArrowInterface * _arrow ) = 0;
        // The root of the walk, or null.
        virtual void setScene( Node * _scene ) = 0;
        virtual void setRenderViewport( const RenderViewportInterface * _viewport ) = 0;
        virtual void setRenderCamera( const RenderCameraInterface * _camera ) = 0;

        // Once per frame, after the frame's input: frees the states of unregistered traps.
        virtual void update() = 0;
        virtual void clear() = 0;

        // Appends the traps under the point, top-most first, after the hover pass there.
        virtual bool pickTraps( const mt::vec2f & _point, TVectorPickerTraps & _traps ) = 0;

        // The state stays the trap's until unregTrap; not owned by the trap.
        virtual PickerTrapState * regTrap( MousePickerTrapInterface * _trap ) = 0;
        // A picked trap gets its leave first.
        virtual void unregTrap( PickerTrapState * _state ) = 0;
        // Hover pass at the input service's cursor position.
        virtual void updateTraps() = 0;

        virtual std::uint32_t getPickerTrapCount() const = 0;

        virtual void handleMousePosition( const mt::vec2f & _point ) = 0;
        virtual void handleMouseLeave() = 0;
    };
}
