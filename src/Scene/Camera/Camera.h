#pragma once

#include "Interface/RenderCameraInterface.h"

#include "Foundation/ConstString.h"

namespace Tavik
{
    // Base of the camera nodes: holds the name of the render target; the matrices and the
    // renderport are the derived camera's.
    class Camera
        : public RenderCameraInterface
    {
    public:
        Camera();
        virtual ~Camera();

    public:
        void setRenderTarget( const ConstString & _renderTarget );
        const ConstString & getRenderTarget() const override;

    protected:
        ConstString m_renderTarget;
    };
}
