#pragma once

#include <cstdint>

namespace Tavik
{
    // The kinds of queued input events, in the order the input service stores their codes.
    enum EInputEventType : std::uint32_t
    {
        IET_KEY = 0,
        IET_MOUSE_BUTTON = 1,
        IET_MOUSE_MOVE = 2,
        IET_MOUSE_WHEEL = 3,
        IET_MOUSE_POSITION = 4,
        IET_MOUSE_ENTER = 5,
        IET_MOUSE_LEAVE = 6
    };

    // Points and deltas are fractions of the window's client area: 0 to 1 across, y downwards.
    struct InputKeyEvent
    {
        float x;
        float y;
        std::uint32_t key;
        std::uint32_t character;
        bool isDown;
    };

    struct InputMouseButtonEvent
    {
        std::uint32_t touchId;
        float x;
        float y;
        std::uint32_t button;
        bool isDown;
    };

    // Moves leave wheel at 0; wheel records leave dx and dy at 0.
    struct InputMouseMoveEvent
    {
        std::uint32_t touchId;
        float x;
        float y;
        float dx;
        float dy;
        std::int32_t wheel;
    };

    // Serves the position, enter and leave events alike.
    struct InputMousePositionEvent
    {
        std::uint32_t touchId;
        float x;
        float y;
    };
}
