/*
 * Caches a camera's matrices lazily. Each getter checks its group's flag and, when it is set, has
 * the derived class rebuild that group before returning a reference to the member. The view group
 * is world, view and both of their inverses, and the projection group is the projection and its
 * inverse. The world renderport is computed here from the renderport and the view group, and it
 * has its own flag.
 */
#include "Nodes/MatrixCamera/MatrixCamera.h"

#include "Nodes/CameraHelper/CameraHelper.h"

namespace Tavik
{
    // All flags start set, so the first read of each group builds it; until then the matrices are
    // identity.
    MatrixCamera::MatrixCamera()
        : m_renderportWM( 0.f, 0.f, 0.f, 0.f )
        , m_invalidateView( true )
        , m_invalidateProjection( true )
        , m_invalidateRenderportWM( true )
    {
        mt::ident_m4( m_cameraWorldMatrix );
        mt::ident_m4( m_cameraWorldMatrixInv );
        mt::ident_m4( m_viewMatrix );
        mt::ident_m4( m_viewMatrixInv );
        mt::ident_m4( m_projectionMatrix );
        mt::ident_m4( m_projectionMatrixInv );
    }

    MatrixCamera::~MatrixCamera()
    {
    }

    const mt::mat4f & MatrixCamera::getCameraWorldMatrix() const
    {
        if( m_invalidateView == true )
        {
            this->updateViewMatrix_();
        }

        return m_cameraWorldMatrix;
    }

    const mt::mat4f & MatrixCamera::getCameraWorldMatrixInv() const
    {
        if( m_invalidateView == true )
        {
            this->updateViewMatrix_();
        }

        return m_cameraWorldMatrixInv;
    }

    const mt::mat4f & MatrixCamera::getCameraProjectionMatrix() const
    {
        if( m_invalidateProjection == true )
        {
            this->updateProjectionMatrix_();
        }

        return m_projectionMatrix;
    }

    const mt::mat4f & MatrixCamera::getCameraProjectionMatrixInv() const
    {
        if( m_invalidateProjection == true )
        {
            this->updateProjectionMatrix_();
        }

        return m_projectionMatrixInv;
    }

    const mt::mat4f & MatrixCamera::getCameraViewMatrix() const
    {
        if( m_invalidateView == true )
        {
            this->updateViewMatrix_();
        }

        return m_viewMatrix;
    }

    const mt::mat4f & MatrixCamera::getCameraViewMatrixInv() const
    {
        if( m_invalidateView == true )
        {
            this->updateViewMatrix_();
        }

        return m_viewMatrixInv;
    }

    const Viewport & MatrixCamera::getCameraRenderportWorld() const
    {
        if( m_invalidateRenderportWM == true )
        {
            this->updateRenderportWM_();
        }

        return m_renderportWM;
    }

    void MatrixCamera::updateRenderportWM_() const
    {
        // Cleared first. The getters below may rebuild the view group, so its matrices are read
        // through them rather than straight from the members.
        m_invalidateRenderportWM = false;

        const Viewport & renderport = this->getCameraRenderport();
        const mt::mat4f & viewMatrixInv = this->getCameraViewMatrixInv();
        const mt::mat4f & worldMatrixInv = this->getCameraWorldMatrixInv();

        Helper::renderportToWorld( m_renderportWM, renderport, viewMatrixInv, worldMatrixInv );
    }
}
