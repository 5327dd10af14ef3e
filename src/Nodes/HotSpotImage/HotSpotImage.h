#pragma once

#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/ResourceHolder/ResourceHolder.h"

#include "Foundation/Math/mat4f.h"

#include <cstdint>

namespace Tavik
{
    class ResourceHIT;

    // A hot spot over a hit mask: its polygon is the mask's rectangle, and the point and circle
    // tests ask the mask, at the point brought into the node's own coordinates (mask pixels),
    // whether it is more opaque than the alpha threshold. The polygon test keeps the rectangle.
    class HotSpotImage
        : public HotSpot
    {
    public:
        HotSpotImage();
        ~HotSpotImage() override;

    public:
        // A different resource gives back the old one and recompiles a compiled node at once.
        void setResourceHIT( ResourceHIT * _resourceHIT );
        ResourceHIT * getResourceHIT() const
        {
            return m_resourceHIT.get();
        }

        // 0 to 1; a pixel counts when its alpha is above the threshold times 255.
        void setAlphaTest( float _alphaTest )
        {
            m_alphaTest = _alphaTest;
        }

        float getAlphaTest() const
        {
            return m_alphaTest;
        }

        // The mask's size in pixels; 0, after a log line, without a resource.
        std::uint32_t getWidth() const;
        std::uint32_t getHeight() const;

    public:
        bool testPoint( const mt::vec2f & _point ) override;
        bool testRadius( const mt::vec2f & _point, float _radius ) override;

    protected:
        bool _compile() override;
        void _release() override;

        void _invalidateWorldMatrix() override;

    protected:
        // The world point in mask pixels.
        mt::vec2f toLocal_( const mt::vec2f & _point );

    protected:
        ResourceHolder<ResourceHIT> m_resourceHIT;

        float m_alphaTest;

        // The inverse of the world matrix, made when a test first needs it after a change.
        mt::mat4f m_worldMatrixInv;
        bool m_invalidateWorldMatrixInv;
    };
}
