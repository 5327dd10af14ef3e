#pragma once

#include "Scene/Camera/Camera.h"

#include "Foundation/Math/mat4f.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    // The part the camera nodes share: the six matrices, the renderport in world coordinates,
    // and the flags that have them made again only when read after a change. The derived
    // camera makes them: the view group (world, view and their inverses), the projection group
    // and the world renderport, each clearing its own flag.
    class MatrixCamera
        : public Camera
    {
    public:
        MatrixCamera();
        ~MatrixCamera() override;

    public:
        const mt::mat4f & getCameraWorldMatrix() const override;
        const mt::mat4f & getCameraWorldMatrixInv() const override;
        const mt::mat4f & getCameraProjectionMatrix() const override;
        const mt::mat4f & getCameraProjectionMatrixInv() const override;
        const mt::mat4f & getCameraViewMatrix() const override;
        const mt::mat4f & getCameraViewMatrixInv() const override;

        const Viewport & getCameraRenderportWorld() const override;

    protected:
        virtual void updateViewMatrix_() const = 0;
        virtual void updateProjectionMatrix_() const = 0;

        // The renderport's corners through the view inverse and the world inverse.
        void updateRenderportWM_() const;

    protected:
        mt::mat4f m_cameraWorldMatrix;
        mutable mt::mat4f m_cameraWorldMatrixInv;
        mutable mt::mat4f m_viewMatrix;
        mutable mt::mat4f m_viewMatrixInv;
        mutable mt::mat4f m_projectionMatrix;
        mutable mt::mat4f m_projectionMatrixInv;
        mutable Viewport m_renderportWM;

        mutable bool m_invalidateView;
        mutable bool m_invalidateProjection;
        mutable bool m_invalidateRenderportWM;
    };
}
