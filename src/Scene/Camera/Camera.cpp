#include "Scene/Camera/Camera.h"

namespace Tavik
{
    Camera::Camera()
    {
    }

    Camera::~Camera()
    {
    }

    void Camera::setRenderTarget( const ConstString & _renderTarget )
    {
        if( m_renderTarget == _renderTarget )
        {
            return;
        }

        m_renderTarget = _renderTarget;
    }

    const ConstString & Camera::getRenderTarget() const
    {
        return m_renderTarget;
    }
}
