#pragma once

namespace Tavik
{
    // A pixel shader the render system made; it holds the device's shader.
    class RenderPixelShaderInterface
    {
    public:
        virtual ~RenderPixelShaderInterface() = default;
    };

    typedef RenderPixelShaderInterface * RenderPixelShaderHandle;
}
