#pragma once

#include "Foundation/tessel/const_string.h"
#include "Foundation/Math/mat4f.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    // What draws and picks through a camera reads of it: the world, projection and view
    // matrices with their inverses, the renderport in world space for culling, the target.
    class RenderCameraInterface
    {
    public:
        virtual const mt::mat4f & getCameraWorldMatrix() const = 0;
        virtual const mt::mat4f & getCameraWorldMatrixInv() const = 0;
        virtual const mt::mat4f & getCameraProjectionMatrix() const = 0;
        virtual const mt::mat4f & getCameraProjectionMatrixInv() const = 0;
        virtual const mt::mat4f & getCameraViewMatrix() const = 0;
        virtual const mt::mat4f & getCameraViewMatrixInv() const = 0;

        virtual const Viewport & getCameraRenderportWorld() const = 0;
        virtual const Viewport & getCameraRenderport() const = 0;

        virtual const tessel::const_string & getRenderTarget() const = 0;

        virtual bool isOrthogonalProjection() const = 0;

    protected:
        // Cameras are owned by their nodes or layers, never deleted through this part.
        ~RenderCameraInterface() = default;
    };
}
