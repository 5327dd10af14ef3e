#pragma once

#include "Scene/Layer/Layer.h"
#include "Scene/RenderCamera/RenderCamera.h"

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    // A scene layer that scrolls at a factor of the camera's speed and repeats without seams: it
    // draws its subtree four times, in a 2 x 2 arrangement of tiles of the layer's size around
    // the scaled camera position.
    class Layer2DParallax
        : public Layer
    {
    public:
        Layer2DParallax();
        ~Layer2DParallax() override;

    public:
        void visit( Visitor * _visitor ) override;

        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    public:
        void setParallaxFactor( const mt::vec2f & _factor );
        const mt::vec2f & getParallaxFactor() const
        {
            return m_parallaxFactor;
        }

        // The camera of tile _index (0 to 3) at the last render.
        const RenderCamera & getTileCamera( std::uint32_t _index ) const
        {
            return m_tileCameras[_index];
        }

    protected:
        mt::vec2f m_parallaxFactor;

        RenderCamera m_tileCameras[4];

        bool m_reportedSize;
    };
}
