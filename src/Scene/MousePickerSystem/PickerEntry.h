#pragma once

namespace Tavik
{
    class RenderCameraInterface;
    class RenderViewportInterface;
    struct PickerTrapState;
    class MousePickerTrapInterface;

    // One registered trap met in the scene walk, with the viewport and camera in effect at its
    // node.
    struct PickerEntry
    {
        PickerTrapState * state;
        // The state's trap, here so that the hover pass reaches it without going through the state.
        MousePickerTrapInterface * trap;
        const RenderViewportInterface * viewport;
        const RenderCameraInterface * camera;
        // The state's world flag, fixed while the state lives.
        bool world;
    };
}
