#pragma once

#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/ResourceHolder/ResourceHolder.h"

#include "Resources/ResourceHIT/ResourceHIT.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // A hot spot over a hit mask: its polygon is the mask's rectangle, and the point and circle
    // tests ask the mask, at the point brought into the node's own coordinates (mask pixels),
    // whether it is more opaque than the alpha threshold. The polygon test keeps the rectangle.
    class HotSpotImage final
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
            m_alphaThreshold = ResourceHIT::alphaThreshold( _alphaTest );
        }

        float getAlphaTest() const
        {
            return m_alphaTest;
        }

        // The mask's size in pixels; 0, after a log line, without a resource.
        std::uint32_t getWidth() const;
        std::uint32_t getHeight() const;

    public:
        // Here, so that the world pick of the picker's walk takes it in whole.
        bool testPoint( const mt::vec2f & _point ) override
        {
            // Only a compiled hot spot has its mask: without one nothing is hit.
            if( m_resourceHIT.isReferenced() == false )
            {
                return m_outward;
            }

            mt::vec2f local = this->toLocal_( _point );

            // The mask's point test, with the threshold made when the alpha test was set.
            bool hit = m_resourceHIT.get()->testPointThreshold( local, m_alphaThreshold );

            return hit != m_outward;
        }

        bool testRadius( const mt::vec2f & _point, float _radius ) override;

    public:
        bool pickWorld( const mt::vec2f & _point, mt::vec2f _worldPoint, std::int32_t _clickMode, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow ) override;

    protected:
        bool _compile() override;
        void _release() override;

        void _invalidateWorldMatrix() override;

    protected:
        // The world point in mask pixels.
        mt::vec2f toLocal_( const mt::vec2f & _point )
        {
            // Every change of the world matrix passes _invalidateWorldMatrix.
            if( m_invalidateWorldMatrixInv == true )
            {
                this->updateWorldMatrixInv_();
            }

            // As mt::mul_v2_m4 through the whole inverse.
            return mt::vec2f( _point.x * m_worldMatrixInvX.x + _point.y * m_worldMatrixInvY.x + m_worldMatrixInvOffset.x, _point.x * m_worldMatrixInvX.y + _point.y * m_worldMatrixInvY.y + m_worldMatrixInvOffset.y );
        }

        void updateWorldMatrixInv_();

    protected:
        // What a test reads comes first, side by side: the mask, the thresholds and the 2D part
        // of the inverse world matrix, made when a test first needs it after the world matrix
        // changed (x and y axes and offset, as a world point is brought into the mask).
        ResourceHolder<ResourceHIT> m_resourceHIT;

        float m_alphaTest;
        // m_alphaTest as the mask compares it.
        std::uint32_t m_alphaThreshold;
        bool m_invalidateWorldMatrixInv;

        mt::vec2f m_worldMatrixInvX;
        mt::vec2f m_worldMatrixInvY;
        mt::vec2f m_worldMatrixInvOffset;
    };
}
