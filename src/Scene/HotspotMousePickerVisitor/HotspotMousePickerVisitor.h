#pragma once

#include "Scene/Visitor/Visitor.h"

#include "Interface/Input/ArrowInterface.h"

#include "Foundation/Math/vec2f.h"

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

    protected:
        bool test_() const
        {
            mt::vec2f worldPoint;
            m_arrow->screenToWorldClick( m_camera, m_viewport, m_point, worldPoint );

            switch( m_arrow->getClickMode() )
            {
            case ArrowInterface::ECM_POINT:
                return m_hotspot->testPoint( worldPoint );
            case ArrowInterface::ECM_RADIUS:
                return m_hotspot->testRadius( worldPoint, m_arrow->getRadius() );
            case ArrowInterface::ECM_POLYGON:
                return m_hotspot->testPolygon( worldPoint, m_arrow->getPolygon() );
            default:
                return false;
            }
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
