/*
 * A node that pulls its bound Camera2D toward its own position each update, at a set speed,
 * measured from the center of the camera's renderport in the world. Binding registers it with the
 * camera, so a destroyed camera nulls the pointer and later updates do nothing.
 */
#include "Nodes/CameraTarget2D/CameraTarget2D.h"

#include "Nodes/Camera2D/Camera2D.h"

#include <algorithm>
#include <cmath>

namespace Tavik
{
    CameraTarget2D::CameraTarget2D()
        : m_camera( nullptr )
        , m_speed( 0.f )
        , m_horizont( 0.f )
        , m_fixedHorizont( false )
    {
    }

    CameraTarget2D::~CameraTarget2D()
    {
    }

    void CameraTarget2D::setCamera2D( RenderCameraInterface * _camera )
    {
        // A camera that is not a Camera2D casts to null, so the call only unbinds.
        Camera2D * camera = dynamic_cast<Camera2D *>(_camera);

        // Rebinding the same camera returns here, so the follower list never gets it twice.
        if( m_camera == camera )
        {
            return;
        }

        if( m_camera != nullptr )
        {
            m_camera->removeFollower_( this );
        }

        m_camera = camera;

        if( m_camera != nullptr )
        {
            m_camera->addFollower_( this );
        }
    }

    RenderCameraInterface * CameraTarget2D::getCamera2D() const
    {
        return m_camera;
    }

    void CameraTarget2D::setSpeed( float _speed )
    {
        m_speed = _speed;
    }

    void CameraTarget2D::setFixedHorizont( float _horizont )
    {
        m_horizont = _horizont;
        // From here on the camera aims at this height instead of the node's y.
        m_fixedHorizont = true;
    }

    void CameraTarget2D::forgetCamera_()
    {
        m_camera = nullptr;
    }

    void CameraTarget2D::_destroy()
    {
        // Unbinding first keeps the camera from holding a pointer to a destroyed target.
        this->setCamera2D( nullptr );

        Node::_destroy();
    }

    void CameraTarget2D::_update( float _current, float _timing )
    {
        (void)_current;

        if( m_camera == nullptr )
        {
            return;
        }

        const mt::mat4f & cameraMatrix = m_camera->getWorldMatrix();
        // This read also brings the camera's projection up to date.
        const Viewport & renderport = m_camera->getCameraRenderport();

        mt::vec2f begin;
        mt::mul_v2_m4( begin, renderport.begin, cameraMatrix );
        mt::vec2f end;
        mt::mul_v2_m4( end, renderport.end, cameraMatrix );

        float centerX = (begin.x + end.x) * 0.5f;
        float centerY = (begin.y + end.y) * 0.5f;

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        float targetX = worldMatrix.v3.x;
        float targetY = m_fixedHorizont == true ? m_horizont : worldMatrix.v3.y;

        float dx = targetX - centerX;
        float dy = targetY - centerY;

        float distance = std::sqrt( dx * dx + dy * dy );

        // Close enough; a target without a finite place gives no direction at all.
        if( distance < 0.1f || std::isfinite( distance ) == false )
        {
            return;
        }

        // Capped at the distance so the camera never overshoots: speed 0.5 and timing 16 give 8,
        // but with 5 left the step is 5.
        float step = std::min( _timing * m_speed, distance );

        const mt::vec3f & position = m_camera->getLocalPosition();

        // The unit direction times the step is added to the local position; z stays.
        m_camera->setLocalPosition( mt::vec3f( position.x + dx / distance * step, position.y + dy / distance * step, position.z ) );
    }
}
