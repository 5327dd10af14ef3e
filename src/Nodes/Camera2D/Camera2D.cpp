/*
 * Implements the orthogonal camera. Setters, world-matrix changes and window changes (heard only
 * while active) just raise staleness flags, and the projection, view and world renderport are
 * rebuilt when read. The projection is built from the renderport, cut to the game viewport unless
 * it is fixed. A rebuild that gives non-finite matrices is logged once and the last good matrices
 * stay. Camera targets register through addFollower_ and removeFollower_, and destruction makes
 * each of them drop its pointer.
 */
#include "Nodes/Camera2D/Camera2D.h"

#include "Nodes/CameraHelper/CameraHelper.h"
#include "Nodes/CameraTarget2D/CameraTarget2D.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Render/RenderServiceInterface.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>

namespace Tavik
{
    // The renderport has no area until setRenderport gives one; near and far are the depth range
    // handed to the orthogonal projection.
    Camera2D::Camera2D()
        : m_renderport( 0.f, 0.f, 0.f, 0.f )
        , m_near( -1000.f )
        , m_far( 1000.f )
        , m_fixedRenderport( false )
        , m_badProjection( false )
        , m_badView( false )
    {
    }

    Camera2D::~Camera2D()
    {
    }

    void Camera2D::setRenderport( const Viewport & _renderport )
    {
        m_renderport = _renderport;

        this->invalidateProjection_();
    }

    void Camera2D::setFixedRenderport( bool _fixed )
    {
        m_fixedRenderport = _fixed;

        this->invalidateProjection_();
    }

    void Camera2D::invalidateProjection_()
    {
        // The world renderport is derived from the renderport, so it goes stale with the
        // projection.
        m_invalidateProjection = true;
        m_invalidateRenderportWM = true;
    }

    void Camera2D::notifyChangeWindowResolution( bool _fullscreen, Resolution _resolution )
    {
        (void)_fullscreen;
        (void)_resolution;

        // Both arguments are ignored: any window change may move the game viewport that
        // clampRenderport_ reads.
        this->invalidateProjection_();
    }

    bool Camera2D::_activate()
    {
        // A camera that does not become active hears nothing: no observer is left behind.
        if( Node::_activate() == false )
        {
            return false;
        }

        m_windowMode.subscribe( m_serviceProvider, this, &Camera2D::notifyChangeWindowResolution );

        // Window changes made while inactive were not heard, so every cached result is rebuilt on
        // first read.
        m_invalidateProjection = true;
        m_invalidateView = true;
        m_invalidateRenderportWM = true;

        return true;
    }

    void Camera2D::_deactivate()
    {
        Node::_deactivate();

        m_windowMode.unsubscribe();
    }

    void Camera2D::_destroy()
    {
        TVectorFollowers followers;
        // Emptied before the loop, so the camera holds no follower afterwards and the loop walks a
        // list that nothing else changes.
        followers.swap( m_followers );

        for( CameraTarget2D * target : followers )
        {
            // This only nulls the target's pointer, so its later updates do nothing; it does not
            // call back into removeFollower_.
            target->forgetCamera_();
        }

        Node::_destroy();
    }

    void Camera2D::addFollower_( CameraTarget2D * _target )
    {
        // setCamera2D returns early for the camera it already holds, so a target is added once per
        // binding.
        m_followers.push_back( _target );
    }

    void Camera2D::removeFollower_( CameraTarget2D * _target )
    {
        // A target not in the list is ignored; only the first match is erased.
        TVectorFollowers::iterator it = std::find( m_followers.begin(), m_followers.end(), _target );

        if( it != m_followers.end() )
        {
            m_followers.erase( it );
        }
    }

    void Camera2D::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        m_invalidateView = true;
        m_invalidateRenderportWM = true;
    }

    const Viewport & Camera2D::getCameraRenderport() const
    {
        // Reading brings the projection up to date as a side step; the answer is always the stored
        // renderport, never the clamped rectangle.
        if( m_invalidateProjection == true )
        {
            this->updateProjectionMatrix_();
        }

        return m_renderport;
    }

    bool Camera2D::isOrthogonalProjection() const
    {
        return true;
    }

    Viewport Camera2D::clampRenderport_() const
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        // Without the application, or with a world matrix that has no finite inverse, the
        // renderport is used uncut.
        if( application == nullptr )
        {
            return m_renderport;
        }

        float aspect = 0.f;
        Viewport gameViewport;
        application->getGameViewport( aspect, gameViewport );

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        mt::mat4f worldMatrixInv;
        if( Helper::invertFiniteMatrix( worldMatrixInv, worldMatrix ) == false )
        {
            return m_renderport;
        }

        mt::vec2f begin;
        // Corners go to world space to be cut, then come back. Example: renderport 0,0 to 1024,768
        // with the camera moved to x 100 gives world 100,0 to 1124,768; a game viewport of 0,0 to
        // 1024,768 cuts end.x to 1024, which comes back as 924.
        mt::mul_v2_m4( begin, m_renderport.begin, worldMatrix );
        mt::vec2f end;
        mt::mul_v2_m4( end, m_renderport.end, worldMatrix );

        begin.x = std::max( begin.x, gameViewport.begin.x );
        begin.y = std::max( begin.y, gameViewport.begin.y );
        end.x = std::min( end.x, gameViewport.end.x );
        end.y = std::min( end.y, gameViewport.end.y );

        Viewport clamped;
        mt::mul_v2_m4( clamped.begin, begin, worldMatrixInv );
        mt::mul_v2_m4( clamped.end, end, worldMatrixInv );

        return clamped;
    }

    void Camera2D::updateProjectionMatrix_() const
    {
        // Cleared first, so a failed rebuild is not tried again on every read; the next try waits
        // for another invalidation.
        m_invalidateProjection = false;

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        Viewport rectangle = m_fixedRenderport == true ? m_renderport : this->clampRenderport_();

        mt::mat4f projection;
        renderService->makeProjectionOrthogonal( projection, rectangle, m_near, m_far );

        mt::mat4f projectionInv;
        // Both the projection and its inverse must be finite before either is stored.
        if( Helper::isFiniteMatrix( projection ) == false || Helper::invertFiniteMatrix( projectionInv, projection ) == false )
        {
            if( m_badProjection == false )
            {
                m_badProjection = true;

                LOGGER_ERROR( m_serviceProvider )("Camera2D::updateMatrix_ '%s' renderport %f:%f-%f:%f gives no projection; the last one stays"
                    , m_name.c_str()
                    , rectangle.begin.x
                    , rectangle.begin.y
                    , rectangle.end.x
                    , rectangle.end.y
                    );
            }

            return;
        }

        m_badProjection = false;

        m_projectionMatrix = projection;
        m_projectionMatrixInv = projectionInv;
    }

    void Camera2D::updateViewMatrix_() const
    {
        m_invalidateView = false;

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        mt::mat4f viewMatrix;
        if( Helper::invertFiniteMatrix( viewMatrix, worldMatrix ) == false )
        {
            if( m_badView == false )
            {
                m_badView = true;

                LOGGER_ERROR( m_serviceProvider )("Camera2D::updateViewMatrix_ '%s' world matrix has no inverse; the last view stays"
                    , m_name.c_str()
                    );
            }

            return;
        }

        m_badView = false;

        // The view is the inverse of the world matrix, so the world matrix itself is the view
        // inverse.
        m_viewMatrixInv = worldMatrix;
        m_viewMatrix = viewMatrix;

        // The answer is not checked: a singular m_cameraWorldMatrix leaves m_cameraWorldMatrixInv
        // as it was.
        Helper::invertFiniteMatrix( m_cameraWorldMatrixInv, m_cameraWorldMatrix );
    }
}
