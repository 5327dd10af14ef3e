#pragma once

#include "Interface/Render/RenderCameraInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/Math/mat4f.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    // A plain camera filled from given matrices; both inverses and the world renderport are
    // computed once per initialize, so drawing and picking only read them.
    class RenderCamera final
        : public RenderCameraInterface
    {
    public:
        RenderCamera();
        ~RenderCamera();

    public:
        void initialize( const mt::mat4f & _worldMatrix, const mt::mat4f & _projectionMatrix, const mt::mat4f & _viewMatrix, const Viewport & _renderport, const tessel::const_string & _renderTarget, bool _orthogonalProjection );

    public:
        const mt::mat4f & getCameraWorldMatrix() const override;
        const mt::mat4f & getCameraWorldMatrixInv() const override;
        const mt::mat4f & getCameraProjectionMatrix() const override;
        const mt::mat4f & getCameraProjectionMatrixInv() const override;
        const mt::mat4f & getCameraViewMatrix() const override;
        const mt::mat4f & getCameraViewMatrixInv() const override;

        const Viewport & getCameraRenderportWorld() const override;
        const Viewport & getCameraRenderport() const override;

        const tessel::const_string & getRenderTarget() const override;

        bool isOrthogonalProjection() const override;

    public:
        // The inverse of a matrix, or the identity for a singular one, whose inverse does not
        // exist: callers then get finite values instead of infinities.
        static void invertMatrix( mt::mat4f & _out, const mt::mat4f & _matrix );

    protected:
        mt::mat4f m_worldMatrix;
        mt::mat4f m_worldMatrixInv;
        mt::mat4f m_projectionMatrix;
        mt::mat4f m_projectionMatrixInv;
        mt::mat4f m_viewMatrix;
        mt::mat4f m_viewMatrixInv;

        Viewport m_renderportWorld;
        Viewport m_renderport;

        tessel::const_string m_renderTarget;

        bool m_orthogonalProjection;
    };
}
