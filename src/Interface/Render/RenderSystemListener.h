#pragma once

namespace Tavik
{
    // Told by the render system when the device's resources are dropped and when a reset made
    // the device usable again; false from the second fails the reset.
    class RenderSystemListener
    {
    public:
        virtual void onRenderSystemDeviceLost() = 0;
        virtual bool onRenderSystemDeviceRestored() = 0;

    protected:
        // The listener is the render service itself, never deleted through this part.
        ~RenderSystemListener() = default;
    };
}
