/*
 * Makes a hot spot whose shape is an image hit mask. Compiling takes the mask resource and sets
 * the base polygon to the mask's rectangle, and releasing gives the resource back. Point and
 * radius tests bring the world point into mask pixels through a cached inverse of the world
 * matrix. _invalidateWorldMatrix marks that inverse stale and the next test rebuilds it. The tests
 * then ask the mask and flip the answer when the spot is outward.
 */
#include "Nodes/HotSpotImage/HotSpotImage.h"

#include "Resources/ResourceHIT/ResourceHIT.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/Math/mat4f.h"

namespace Tavik
{
    // The inverse starts as identity but marked stale, so the first test builds it from the real
    // world matrix.
    HotSpotImage::HotSpotImage()
        : m_alphaTest( 0.f )
        , m_alphaThreshold( ResourceHIT::alphaThreshold( 0.f ) )
        , m_invalidateWorldMatrixInv( true )
        , m_worldMatrixInvX( 1.f, 0.f )
        , m_worldMatrixInvY( 0.f, 1.f )
        , m_worldMatrixInvOffset( 0.f, 0.f )
    {
    }

    HotSpotImage::~HotSpotImage()
    {
    }

    void HotSpotImage::setResourceHIT( ResourceHIT * _resourceHIT )
    {
        // When set reports false, the node keeps its state and is not recompiled.
        if( m_resourceHIT.set( _resourceHIT ) == false )
        {
            return;
        }

        this->recompile();
    }

    std::uint32_t HotSpotImage::getWidth() const
    {
        ResourceHIT * resource = m_resourceHIT.get();

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpot::getWidth %s not compiled"
                , m_name.c_str()
                );

            return 0;
        }

        return resource->getWidth();
    }

    std::uint32_t HotSpotImage::getHeight() const
    {
        ResourceHIT * resource = m_resourceHIT.get();

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpot::getHeight %s not compiled"
                , m_name.c_str()
                );

            return 0;
        }

        return resource->getHeight();
    }

    bool HotSpotImage::_compile()
    {
        ResourceHIT * resource = m_resourceHIT.get();

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpotImage::_compile: '%s' resource is null"
                , m_name.c_str()
                );

            return false;
        }

        // Only a taken resource counts as referenced, and testPoint and testRadius need that
        // before they ask the mask.
        if( m_resourceHIT.take() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpotImage::_compile: '%s' can't compile HIT resource '%s'"
                , m_name.c_str()
                , resource->getName().c_str()
                );

            return false;
        }

        float width = static_cast<float>(resource->getWidth());
        float height = static_cast<float>(resource->getHeight());

        Polygon polygon;
        // The corners are in mask pixels, going round from the origin: a 64 by 32 mask gives
        // (0,0), (64,0), (64,32), (0,32).
        polygon.outer() = {mt::vec2f( 0.f, 0.f ), mt::vec2f( width, 0.f ), mt::vec2f( width, height ), mt::vec2f( 0.f, height )};

        this->setPolygon( polygon );

        return true;
    }

    void HotSpotImage::_release()
    {
        m_resourceHIT.release();
    }

    void HotSpotImage::_invalidateWorldMatrix()
    {
        // The base runs first; the inverse is only flagged here and is rebuilt lazily in toLocal_.
        HotSpot::_invalidateWorldMatrix();

        m_invalidateWorldMatrixInv = true;
    }

    void HotSpotImage::updateWorldMatrixInv_()
    {
        mt::mat4f inverse;
        // Only the x and y of v0, v1 and the translation v3 are kept, so depth plays no part. A
        // world matrix that only moves by (100, 50) gives offset (-100, -50), and world point
        // (110, 60) becomes mask point (10, 10).
        mt::inv_m4( inverse, this->getWorldMatrix() );

        m_worldMatrixInvX = mt::vec2f( inverse.v0.x, inverse.v0.y );
        m_worldMatrixInvY = mt::vec2f( inverse.v1.x, inverse.v1.y );
        m_worldMatrixInvOffset = mt::vec2f( inverse.v3.x, inverse.v3.y );

        m_invalidateWorldMatrixInv = false;
    }

    bool HotSpotImage::pickWorld( const mt::vec2f & _point, mt::vec2f _worldPoint, std::int32_t _clickMode, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow )
    {
        return HotSpot::pickWorldAs_( this, _point, _worldPoint, _clickMode, _viewport, _camera, _arrow );
    }

    bool HotSpotImage::testRadius( const mt::vec2f & _point, float _radius )
    {
        if( m_resourceHIT.isReferenced() == false )
        {
            return m_outward;
        }

        mt::vec2f local = this->toLocal_( _point );

        // Unlike testPoint, the mask gets the raw alpha test here, not the threshold made from it;
        // with an outward spot, a hit turns into false.
        bool hit = m_resourceHIT.get()->testRadius( local, _radius, m_alphaTest );

        return hit != m_outward;
    }
}
