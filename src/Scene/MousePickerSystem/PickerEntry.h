#pragma once

namespace Tavik
{
    class RenderCameraInterface;
    class RenderViewportInterface;
    struct PickerTrapState;

    // One registered trap met in the scene walk, with the viewport and camera in effect at its
    // node.
    struct PickerEntry
    {
        PickerTrapState * state;
        const RenderViewportInterface * viewport;
        const RenderCameraInterface * camera;
    };
}
