#pragma once

#include "Scene/Layer/Layer.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    class Camera2D;
    class RenderViewport;

    // A scene layer that can draw into a rectangle of its own: it then keeps a camera and a
    // viewport node as children and draws its subtree through them, so moving the layer moves
    // both. The two nodes exist while the layer is active or has just been given its viewport.
    class Layer2D
        : public Layer
    {
    public:
        Layer2D();
        ~Layer2D() override;

    public:
        void visit( Visitor * _visitor ) override;

    public:
        void setViewport( const Viewport & _viewport );
        void removeViewport();

        bool hasViewport() const
        {
            return m_hasViewport;
        }

        const Viewport & getViewport() const
        {
            return m_viewport;
        }

        Camera2D * getViewportCamera() const
        {
            return m_camera;
        }

        RenderViewport * getViewportNode() const
        {
            return m_renderViewport;
        }

        // _point plus the top-left corner of the camera's renderport.
        mt::vec2f cameraToLocal( const RenderCameraInterface * _camera, const mt::vec2f & _point ) const;

    protected:
        bool _activate() override;
        void _deactivate() override;

    protected:
        // Makes the camera and the viewport node when they are missing, sizes and installs them.
        // False when one of them cannot be made: then neither stays.
        bool createRenderViewport_();
        void destroyRenderViewport_();

    protected:
        Viewport m_viewport;

        Camera2D * m_camera;
        RenderViewport * m_renderViewport;

        bool m_hasViewport;
    };
}
