/*
 * Holds a camera's world, projection and view matrices with their inverses, plus a renderport, all
 * fixed by initialize; the getters only return what was stored. initialize inverts each matrix
 * through invertMatrix, then maps the renderport's two corners through the view and world inverses
 * to get the world renderport. The inverses therefore have to exist before that last step.
 */
#include "Scene/RenderCamera/RenderCamera.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // Maps a point from renderport space to world space: first through the inverse view
        // matrix, then through the inverse world matrix. The order matters because the two
        // matrices need not commute.
        mt::vec2f s_transform2D( const mt::vec2f & _point, const mt::mat4f & _viewInv, const mt::mat4f & _worldInv )
        {
            mt::vec2f viewPoint;
            mt::mul_v2_m4( viewPoint, _point, _viewInv );

            mt::vec2f worldPoint;
            mt::mul_v2_m4( worldPoint, viewPoint, _worldInv );

            return worldPoint;
        }
    }

    RenderCamera::RenderCamera()
        : m_renderport( 0.f, 0.f, 0.f, 0.f )
        , m_orthogonalProjection( false )
    {
    }

    RenderCamera::~RenderCamera()
    {
    }

    // After inversion all 16 entries are checked. A single NaN or infinite entry replaces the
    // whole result, so callers never get a partly broken matrix.
    void RenderCamera::invertMatrix( mt::mat4f & _out, const mt::mat4f & _matrix )
    {
        mt::inv_m4( _out, _matrix );

        const float * values = _out.buff();

        for( int index = 0; index != 16; ++index )
        {
            if( std::isfinite( values[index] ) == false )
            {
                mt::ident_m4( _out );

                return;
            }
        }
    }

    void RenderCamera::initialize( const mt::mat4f & _worldMatrix, const mt::mat4f & _projectionMatrix, const mt::mat4f & _viewMatrix, const Viewport & _renderport, const tessel::const_string & _renderTarget, bool _orthogonalProjection )
    {
        m_worldMatrix = _worldMatrix;
        RenderCamera::invertMatrix( m_worldMatrixInv, m_worldMatrix );

        m_projectionMatrix = _projectionMatrix;
        RenderCamera::invertMatrix( m_projectionMatrixInv, m_projectionMatrix );

        m_viewMatrix = _viewMatrix;
        RenderCamera::invertMatrix( m_viewMatrixInv, m_viewMatrix );

        m_renderport = _renderport;

        if( m_renderTarget != _renderTarget )
        {
            m_renderTarget = _renderTarget;
        }

        m_orthogonalProjection = _orthogonalProjection;

        // Only begin and end are mapped. With a rotated view the results are the images of those
        // two corners, not a box around the whole renderport.
        m_renderportWorld.begin = s_transform2D( m_renderport.begin, m_viewMatrixInv, m_worldMatrixInv );
        m_renderportWorld.end = s_transform2D( m_renderport.end, m_viewMatrixInv, m_worldMatrixInv );
    }

    const mt::mat4f & RenderCamera::getCameraWorldMatrix() const
    {
        return m_worldMatrix;
    }

    const mt::mat4f & RenderCamera::getCameraWorldMatrixInv() const
    {
        return m_worldMatrixInv;
    }

    const mt::mat4f & RenderCamera::getCameraProjectionMatrix() const
    {
        return m_projectionMatrix;
    }

    const mt::mat4f & RenderCamera::getCameraProjectionMatrixInv() const
    {
        return m_projectionMatrixInv;
    }

    const mt::mat4f & RenderCamera::getCameraViewMatrix() const
    {
        return m_viewMatrix;
    }

    const mt::mat4f & RenderCamera::getCameraViewMatrixInv() const
    {
        return m_viewMatrixInv;
    }

    const Viewport & RenderCamera::getCameraRenderportWorld() const
    {
        return m_renderportWorld;
    }

    const Viewport & RenderCamera::getCameraRenderport() const
    {
        return m_renderport;
    }

    const tessel::const_string & RenderCamera::getRenderTarget() const
    {
        return m_renderTarget;
    }

    bool RenderCamera::isOrthogonalProjection() const
    {
        return m_orthogonalProjection;
    }
}
