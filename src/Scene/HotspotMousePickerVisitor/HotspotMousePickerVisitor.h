#pragma once

#include "Scene/Visitor/Visitor.h"

#include "Interface/Input/ArrowInterface.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    class Layer2D;
    class Layer2DIsometric;
    class RenderCameraInterface;
    class RenderViewportInterface;

    // Tests a hot spot against the cursor by the arrow's click mode. Its layer accepts it, and
    // only the two layer types that pick do; under any other layer the result stays false. The
    // hot spot type answers testPoint (world point), testRadius (world point, radius) and
    // testPolygon (world point, arrow polygon).
    template<class THotSpot>
    class HotspotMousePickerVisitor
        : public Visitor
        , public ConcreteVisitor<Layer2D>
        , public ConcreteVisitor<Layer2DIsometric>
    {
    public:
        HotspotMousePickerVisitor( THotSpot * _hotspot, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const mt::vec2f & _point, const ArrowInterface * _arrow )
            : m_hotspot( _hotspot )
            , m_viewport( _viewport )
            , m_camera( _camera )
            , m_point( _point )
            , m_arrow( _arrow )
            , m_result( false )
            , m_accepted( false )
        {
        }

    public:
        bool getResult() const
        {
            return m_result;
        }

        // Whether a layer of a picking type accepted the visitor.
        bool isAccepted() const
        {
            return m_accepted;
        }

        // The test as a picking layer runs it, for a hot spot that knows its layer to be one.
        bool testAccepted()
        {
            m_accepted = true;
            m_result = this->test_();

            return m_result;
        }

    public:
        void accept( Layer2D * _layer ) override
        {
            (void)_layer;

            this->testAccepted();
        }

        void accept( Layer2DIsometric * _layer ) override
        {
            (void)_layer;

            this->testAccepted();
        }

    public:
        // The test itself, for a hot spot that already knows its layer picks: it needs no
        // visitor made.
        static bool test( THotSpot * _hotspot, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const mt::vec2f & _point, const ArrowInterface * _arrow )
        {
            mt::vec2f worldPoint;
            _arrow->screenToWorldClick( _camera, _viewport, _point, worldPoint );

            return HotspotMousePickerVisitor::testWorld( _hotspot, worldPoint, _arrow->getClickMode(), _arrow );
        }

        // The test at the arrow's click spot already in the world, in the click mode given.
        static bool testWorld( THotSpot * _hotspot, const mt::vec2f & _worldPoint, std::int32_t _clickMode, const ArrowInterface * _arrow )
        {
            switch( _clickMode )
            {
            case ArrowInterface::ECM_POINT:
                return _hotspot->testPoint( _worldPoint );
            case ArrowInterface::ECM_RADIUS:
                return _hotspot->testRadius( _worldPoint, _arrow->getRadius() );
            case ArrowInterface::ECM_POLYGON:
                return _hotspot->testPolygon( _worldPoint, _arrow->getPolygon() );
            default:
                return false;
            }
        }

    protected:
        bool test_() const
        {
            return HotspotMousePickerVisitor::test( m_hotspot, m_viewport, m_camera, m_point, m_arrow );
        }

    protected:
        THotSpot * m_hotspot;
        const RenderViewportInterface * m_viewport;
        const RenderCameraInterface * m_camera;
        mt::vec2f m_point;
        const ArrowInterface * m_arrow;
        bool m_result;
        bool m_accepted;
    };
}
