#pragma once

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/Polygon.h"

#include <cstdint>

namespace Tavik
{
    class RenderCameraInterface;
    class RenderViewportInterface;

    // What picking reads of the mouse arrow: how a cursor point becomes a world point, and what
    // part of the cursor picks.
    class ArrowInterface
    {
    public:
        // A single point moved by the click offset, a circle of getRadius, or getPolygon.
        enum EClickMode : std::int32_t
        {
            ECM_POINT = 0,
            ECM_RADIUS = 1,
            ECM_POLYGON = 2
        };

    public:
        virtual std::int32_t getClickMode() const = 0;
        virtual float getRadius() const = 0;
        // In the arrow's own coordinates, relative to the cursor.
        virtual const Polygon & getPolygon() const = 0;

    public:
        // The world position of the cursor's click spot for a normalised window point.
        virtual void screenToWorldClick( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) const = 0;
        virtual void screenToWorldDelta( const RenderCameraInterface * _camera, const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) const = 0;

    public:
        // The cursor left the window, or came back: the arrow hides and shows again, unless
        // the game hid it itself.
        virtual void onAppMouseLeave() = 0;
        virtual void onAppMouseEnter() = 0;

    protected:
        // The arrow is a node, ended by its own destroy.
        ~ArrowInterface() = default;
    };
}
