#pragma once

#include "Interface/Render/RenderCameraInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/Viewport.h"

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
        void setRenderTarget( const tessel::const_string & _renderTarget );
        const tessel::const_string & getRenderTarget() const override;

        // The rectangle the camera shows, in content coordinates.
        virtual void setRenderport( const Viewport & _renderport ) = 0;

    protected:
        tessel::const_string m_renderTarget;
    };
}
