#pragma once

#include "Scene/Node/Node.h"
#include "Scene/HotspotMousePickerVisitor/HotspotMousePickerVisitor.h"

#include "Interface/Input/MousePickerTrapInterface.h"

#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/box2f.h"

#include <cstdint>

namespace Tavik
{
    class MousePickerSystemInterface;

    // An area of a scene that answers the mouse. Its polygon is in the node's own coordinates;
    // a world copy follows the node's matrix lazily. While fully active, shown and not frozen it
    // is a trap of the mouse picker, which asks pick through the node's layer and the arrow's
    // click mode, and hands it enter, leave and input, each raised as the hot spot's script
    // event. Points inside an inner ring (a hole) are outside the area.
    class HotSpot
        : public Node
        , public MousePickerTrapInterface
    {
    public:
        HotSpot();
        ~HotSpot() override;

    public:
        void visit( Visitor * _visitor ) override;

        MousePickerTrapInterface * getPickerTrap() override;

        void setLayer( Layer * _layer ) override;

    public:
        // Copies the polygon, closes each ring of three points or more, and turns the outer
        // ring clockwise and the inner rings counter-clockwise.
        void setPolygon( const Polygon & _polygon );
        const Polygon & getPolygon() const
        {
            return m_polygon;
        }

        // Empties the polygon: every area test then answers the outward flag.
        void clearPoints();

        // The polygon through the world matrix.
        const Polygon & getPolygonWM();

        void setOutward( bool _value )
        {
            m_outward = _value;
        }

        bool getOutward() const
        {
            return m_outward;
        }

        void setDefaultHandle( bool _value )
        {
            m_defaultHandle = _value;
        }

        bool getDefaultHandle() const
        {
            return m_defaultHandle;
        }

        // Whether the cursor was over the hot spot at the picker's last walk; false, after a log
        // line, when the hot spot is not a trap of the picker.
        bool isMousePickerOver() const;

        // 0 out of the picker, white while in it, red while the cursor is over it.
        std::uint32_t getDebugColor() const
        {
            return m_debugColor;
        }

    public:
        // The area tests, at a point in world coordinates; each is inverted by the outward flag.
        virtual bool testPoint( const mt::vec2f & _point );
        // A plain hot spot tests the centre point only.
        virtual bool testRadius( const mt::vec2f & _point, float _radius );
        // _polygon is the arrow's, in coordinates relative to _point.
        virtual bool testPolygon( const mt::vec2f & _point, const Polygon & _polygon );

    public:
        bool pick( const mt::vec2f & _point, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow ) override;
        bool isPickWorld() const override;
        bool pickWorld( const mt::vec2f & _point, mt::vec2f _worldPoint, std::int32_t _clickMode, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow ) override;
        bool onHandleMouseEnter( const mt::vec2f & _point ) override;
        void onHandleMouseLeave() override;
        PickerTrapState * getPickerState() override;
        ScriptObject * getPickerEmbed() override;

    public:
        bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;
        bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

    protected:
        void _debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

        void _afterActivate() override;
        void _deactivate() override;
        void _afterDeactivate() override;

        void _invalidateWorldMatrix() override;

        void _freeze( bool _value ) override;
        void _localHide( bool _value ) override;

        void _setEventListener( ScriptObject * _kwds ) override;

        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

    protected:
        void updatePolygonWM_();
        void invalidatePolygon_();

        void activatePicker_();
        void deactivatePicker_();
        // The player's picker; null, after a log line, without one.
        MousePickerSystemInterface * getMousePickerSystem_() const;

        // pickWorld for a hot spot of type T: a final T has its area tests called directly.
        template<class T>
        static bool pickWorldAs_( T * _hotspot, const mt::vec2f & _point, mt::vec2f _worldPoint, std::int32_t _clickMode, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow )
        {
            // A layer not yet asked is asked as pick asks it. Only an active hot spot keeps the
            // layer it asked, so one that keeps it needs no look at its activity.
            if( _arrow == nullptr || _hotspot->m_pickLayer == nullptr )
            {
                return _hotspot->pick( _point, _viewport, _camera, _arrow );
            }

            if( _hotspot->m_pickLayerAccepts == false )
            {
                return false;
            }

            return HotspotMousePickerVisitor<T>::testWorld( _hotspot, _worldPoint, _clickMode, _arrow );
        }

        // The answer of a handler that returns a bool; _absent when none is registered.
        template<class ... Args>
        bool askHandler_( std::int32_t _event, bool _absent, const char * _format, Args ... _args );

        template<class ... Args>
        void raiseHandler_( std::int32_t _event, const char * _format, Args ... _args );

    protected:
        // What picking reads of every hot spot at every cursor move comes first, next to the
        // picker's view of the node, so that a move over many hot spots reads few cache lines
        // (the node's layout table).
        PickerTrapState * m_pickerState;

        // The layer last asked whether it picks, and its answer; null again whenever the layer
        // changes and once the hot spot is no longer active.
        Layer * m_pickLayer;

        // The box of the world polygon's outer ring, made with it; invalid for an empty ring.
        mt::box2f m_polygonWMBox;

        bool m_pickLayerAccepts;
        bool m_polygonWMBoxValid;
        bool m_outward;
        bool m_invalidatePolygonWM;

        bool m_defaultHandle;

        bool m_onHandleMouseEnterEvent;
        bool m_onHandleMouseLeaveEvent;
        bool m_onHandleMouseMoveEvent;

        std::uint32_t m_debugColor;

        Polygon m_polygon;
        Polygon m_polygonWM;
        Polygon m_polygonScratch;
    };
}
