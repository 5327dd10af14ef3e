/*
 * Implements the perspective camera. Every setter, world-matrix change and window change heard
 * while active marks the view, the projection and the world renderport stale together, and reading
 * either matrix rebuilds all of them in updateMatrix_. Eye, direction and up go through the node's
 * world matrix, and the frustum comes from the field of view and the aspect over the game
 * viewport's part of the content. A non-finite view or projection is logged once and the last good
 * one stays.
 */
#include "Nodes/Camera3D/Camera3D.h"

#include "Nodes/CameraHelper/CameraHelper.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Render/RenderServiceInterface.h"

#include "Kernel/Log/Logger.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // A direction through the matrix: no translation.
        mt::vec3f s_direction( const mt::vec3f & _v, const mt::mat4f & _m )
        {
            // Uses only the upper three rows, so a translated node turns directions but does not
            // shift them. With a world matrix that only moves by 5,0,0, direction 1,0,0 stays
            // 1,0,0.
            return mt::vec3f( _v.x * _m.v0.x + _v.y * _m.v1.x + _v.z * _m.v2.x
                , _v.x * _m.v0.y + _v.y * _m.v1.y + _v.z * _m.v2.y
                , _v.x * _m.v0.z + _v.y * _m.v1.z + _v.z * _m.v2.z );
        }
    }

    // With field of view and aspect both 0, the frustum rectangle has no area until they are set.
    Camera3D::Camera3D()
        : m_position( 0.f, 0.f, 0.f )
        , m_direction( 1.f, 0.f, 0.f )
        , m_up( 0.f, 1.f, 0.f )
        , m_fov( 0.f )
        , m_aspect( 0.f )
        , m_near( 1.f )
        , m_far( 10000.f )
        , m_rightSign( 1.f )
        , m_renderport( 0.f, 0.f, 0.f, 0.f )
        , m_badView( false )
        , m_badProjection( false )
    {
    }

    Camera3D::~Camera3D()
    {
    }

    void Camera3D::invalidateMatrix_()
    {
        m_invalidateView = true;
        m_invalidateProjection = true;
        m_invalidateRenderportWM = true;
    }

    // Each setter stores its value and marks everything stale; nothing is rebuilt until a matrix
    // is read.
    void Camera3D::setCameraPosition( const mt::vec3f & _position )
    {
        m_position = _position;

        this->invalidateMatrix_();
    }

    void Camera3D::setCameraDirection( const mt::vec3f & _direction )
    {
        m_direction = _direction;

        this->invalidateMatrix_();
    }

    void Camera3D::setCameraUp( const mt::vec3f & _up )
    {
        m_up = _up;

        this->invalidateMatrix_();
    }

    void Camera3D::setCameraFov( float _fov )
    {
        m_fov = _fov;

        this->invalidateMatrix_();
    }

    void Camera3D::setCameraAspect( float _aspect )
    {
        m_aspect = _aspect;

        this->invalidateMatrix_();
    }

    void Camera3D::setCameraNear( float _near )
    {
        m_near = _near;

        this->invalidateMatrix_();
    }

    void Camera3D::setCameraFar( float _far )
    {
        m_far = _far;

        this->invalidateMatrix_();
    }

    void Camera3D::setCameraRightSign( float _sign )
    {
        m_rightSign = _sign;

        this->invalidateMatrix_();
    }

    void Camera3D::setRenderport( const Viewport & _renderport )
    {
        // Marks nothing stale, since no matrix reads the renderport.
        m_renderport = _renderport;
    }

    void Camera3D::notifyChangeWindowResolution( bool _fullscreen, Resolution _resolution )
    {
        (void)_fullscreen;
        (void)_resolution;

        // The arguments are ignored; the content size and game viewport that frustumRectangle_
        // reads may have changed.
        this->invalidateMatrix_();
    }

    bool Camera3D::_activate()
    {
        // A camera that does not become active hears nothing: no observer is left behind.
        if( Node::_activate() == false )
        {
            return false;
        }

        m_windowMode.subscribe( m_serviceProvider, this, &Camera3D::notifyChangeWindowResolution );

        // Window changes made while inactive were not heard, so all matrices are rebuilt on first
        // read.
        this->invalidateMatrix_();

        return true;
    }

    void Camera3D::_deactivate()
    {
        Node::_deactivate();

        m_windowMode.unsubscribe();
    }

    void Camera3D::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        this->invalidateMatrix_();
    }

    const Viewport & Camera3D::getCameraRenderport() const
    {
        return m_renderport;
    }

    bool Camera3D::isOrthogonalProjection() const
    {
        return false;
    }

    Viewport Camera3D::frustumRectangle_() const
    {
        // k is the frustum height at unit distance, 2·tan(fov/2) with fov in radians. A fov of π/2
        // gives tan(π/4) = 1, so k = 2 and the rectangle spans -1 to 1 vertically.
        float k = std::tan( m_fov * 0.5f ) + std::tan( m_fov * 0.5f );

        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        if( application == nullptr )
        {
            // Without the application, the whole frustum centered on the axis is used, aspect·k
            // wide.
            return Viewport( -m_aspect * k * 0.5f, -k * 0.5f, m_aspect * k * 0.5f, k * 0.5f );
        }

        const Resolution & contentResolution = application->getContentResolution();

        float width = static_cast<float>(contentResolution.getWidth());
        float height = static_cast<float>(contentResolution.getHeight());

        float aspect = 0.f;
        Viewport gameViewport;
        application->getGameViewport( aspect, gameViewport );

        // The full content width maps to aspect·k units and the height to k, centered. Example:
        // with content 1024 by 768, k 2 and aspect 1.333, a game viewport starting at x 112 gives
        // (112 − 512)·2.667/1024 ≈ −1.04 instead of −1.333.
        float scaleX = m_aspect * k / width;
        float scaleY = k / height;

        return Viewport( (gameViewport.begin.x - width * 0.5f) * scaleX
            , (gameViewport.begin.y - height * 0.5f) * scaleY
            , (gameViewport.end.x - width * 0.5f) * scaleX
            , (gameViewport.end.y - height * 0.5f) * scaleY );
    }

    void Camera3D::updateViewMatrix_() const
    {
        // Either hook rebuilds both groups, so reading one matrix clears both flags.
        this->updateMatrix_();
    }

    void Camera3D::updateProjectionMatrix_() const
    {
        this->updateMatrix_();
    }

    void Camera3D::updateMatrix_() const
    {
        m_invalidateView = false;
        // Cleared first, so a failed rebuild is not retried on every read.
        m_invalidateProjection = false;

        // Unchecked: a singular m_cameraWorldMatrix leaves the old inverse.
        Helper::invertFiniteMatrix( m_cameraWorldMatrixInv, m_cameraWorldMatrix );

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            // With no render service, the flags stay cleared and the old matrices stay.
            return;
        }

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        mt::vec3f eye;
        // The position is a point and takes the translation; direction and up go through
        // s_direction without it.
        mt::mul_v3_m4( eye, m_position, worldMatrix );
        mt::vec3f direction = s_direction( m_direction, worldMatrix );
        mt::vec3f up = s_direction( m_up, worldMatrix );

        mt::mat4f view;
        renderService->makeViewMatrixLookAt( view, eye, direction, up, m_rightSign );

        mt::mat4f viewInv;
        // The view is kept only when it and its inverse are finite; a failure is logged once,
        // until a good view comes.
        if( Helper::isFiniteMatrix( view ) == true && Helper::invertFiniteMatrix( viewInv, view ) == true )
        {
            m_badView = false;

            m_viewMatrix = view;
            m_viewMatrixInv = viewInv;
        }
        else if( m_badView == false )
        {
            m_badView = true;

            LOGGER_ERROR( m_serviceProvider )("Camera3D::updateMatrix_ '%s' direction %f:%f:%f and up %f:%f:%f give no view; the last one stays"
                , m_name.c_str()
                , direction.x
                , direction.y
                , direction.z
                , up.x
                , up.y
                , up.z
                );
        }

        // The projection is built even when the view failed; each of the two is kept or refused on
        // its own.
        Viewport frustum = this->frustumRectangle_();

        mt::mat4f projection;
        renderService->makeProjectionFrustum( projection, frustum, m_near, m_far );

        mt::mat4f projectionInv;
        if( Helper::isFiniteMatrix( projection ) == true && Helper::invertFiniteMatrix( projectionInv, projection ) == true )
        {
            m_badProjection = false;

            m_projectionMatrix = projection;
            m_projectionMatrixInv = projectionInv;
        }
        else if( m_badProjection == false )
        {
            m_badProjection = true;

            LOGGER_ERROR( m_serviceProvider )("Camera3D::updateMatrix_ '%s' field of view %f aspect %f give no projection; the last one stays"
                , m_name.c_str()
                , m_fov
                , m_aspect
                );
        }
    }
}
