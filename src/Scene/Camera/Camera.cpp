/*
 * Stores the camera's render target name; setting a name equal to the stored one returns early.
 */
#include "Scene/Camera/Camera.h"

namespace Tavik
{
    Camera::Camera()
    {
    }

    Camera::~Camera()
    {
    }

    void Camera::setRenderTarget( const tessel::const_string & _renderTarget )
    {
        if( m_renderTarget == _renderTarget )
        {
            return;
        }

        m_renderTarget = _renderTarget;
    }

    const tessel::const_string & Camera::getRenderTarget() const
    {
        return m_renderTarget;
    }
}
