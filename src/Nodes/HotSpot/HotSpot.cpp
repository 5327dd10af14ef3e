/*
 * Keeps a hot spot's polygon in a normalised form, lazily transforms it into world coordinates
 * together with a bounding box, and answers point and polygon hit tests from that copy, inverted
 * by the outward flag. Picking first goes through a visit of the node's layer and keeps whether
 * the layer accepts; later picks use the kept answer. Registration with the player's mouse picker
 * follows activation, hiding and freezing. Each input the picker hands over is forwarded to the
 * script handler registered for it, and the debug colour tracks picker membership and hover.
 */
#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/DebugRender/DebugRender.h"

#include "Scene/HotspotMousePickerVisitor/HotspotMousePickerVisitor.h"
#include "Scene/Layer/Layer.h"
#include "Scene/Node/DepthGuard.h"

#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Input/PickerTrapState.h"
#include "Interface/Scene/PlayerServiceInterface.h"

#include "Kernel/Eventable/EventId.h"
#include "Kernel/Eventable/EventRaise.h"
#include "Kernel/Log/Logger.h"
#include "Foundation/Math/PolygonHelper.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <boost/geometry/algorithms/covered_by.hpp>
#include <boost/geometry/algorithms/intersects.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Tavik
{
    namespace
    {
        typedef Polygon::ring_type Ring;

        // Bit of the debug mask that turns on hot spot outlines in _debugRender.
        constexpr std::uint32_t s_debugMaskHotSpot = 1;
        constexpr std::uint32_t s_debugColorPicker = 0xFFFFFFFF;
        constexpr std::uint32_t s_debugColorOver = 0xFFFF0000;

        // Equal within the float epsilon scaled to the larger magnitude (at least 1).
        bool s_equalCoordinate( float _a, float _b )
        {
            // For 1000 and 1000.0001 the allowed gap is about 1.19e-4; for values smaller than 1
            // in size it stays at the bare float epsilon.
            float scale = std::max( 1.f, std::max( std::fabs( _a ), std::fabs( _b ) ) );

            return std::fabs( _a - _b ) <= 1.1920929e-7f * scale;
        }

        void s_closeRing( Ring & _ring )
        {
            // Fewer than three points cannot enclose anything, so they stay open; s_isArea then
            // rejects such a ring.
            if( _ring.size() < 3 )
            {
                return;
            }

            const mt::vec2f & first = _ring.front();
            const mt::vec2f & last = _ring.back();

            // A ring that is already closed is left alone, so setting the same polygon twice does
            // not add a point.
            if( s_equalCoordinate( first.x, last.x ) == true && s_equalCoordinate( first.y, last.y ) == true )
            {
                return;
            }

            // The copy is taken before push_back, which may reallocate the storage that first
            // refers to.
            mt::vec2f copy = first;
            _ring.push_back( copy );
        }

        // Half the sum of y_prev * x - x_prev * y over the ring: negative for a ring that turns
        // the other way than clockwise in a y-down world.
        double s_ringArea( const Ring & _ring )
        {
            // An open ring, or one with fewer than three corners, counts as zero area, which
            // setPolygon never reverses.
            if( _ring.size() < 4 )
            {
                return 0.0;
            }

            double sum = 0.0;

            for( Ring::size_type index = 1; index != _ring.size(); ++index )
            {
                const mt::vec2f & previous = _ring[index - 1];
                const mt::vec2f & current = _ring[index];

                // Worked example: (0,0),(1,0),(1,1),(0,1),(0,0) gives terms 0, -1, -1, 0, a sum of
                // -2 and an area of -1, so setPolygon reverses it as an outer ring but keeps it as
                // an inner one. The products are taken in double.
                sum += static_cast<double>(previous.y) * current.x - static_cast<double>(previous.x) * current.y;
            }

            return sum * 0.5;
        }

        // _out takes the points of _in through the 2D part of _wm, reusing its storage.
        void s_transformRing( Ring & _out, const Ring & _in, const mt::mat4f & _wm )
        {
            _out.resize( _in.size() );

            for( Ring::size_type index = 0; index != _in.size(); ++index )
            {
                mt::mul_v2_m4( _out[index], _in[index], _wm );
            }
        }

        void s_moveRing( Ring & _out, const Ring & _in, const mt::vec2f & _offset )
        {
            // Same shape, shifted by _offset into reused storage; testPolygon uses it to bring the
            // world polygon into the arrow's coordinates.
            _out.resize( _in.size() );

            for( Ring::size_type index = 0; index != _in.size(); ++index )
            {
                _out[index] = _in[index] + _offset;
            }
        }

        // A ring that can bound an area: closed, with three corners at least.
        bool s_isArea( const Ring & _ring )
        {
            // Four points, because a closed triangle repeats its first point.
            return _ring.size() >= 4;
        }

        // Whether the point is on or inside the polygon, false without an outer area. Out of
        // line: most points fail the box test before it, and should not pay for its frame.
        [[gnu::noinline]] bool s_coveredBy( const mt::vec2f & _point, const Polygon & _polygon )
        {
            // An outer ring that is empty or unclosed has no inside, so the geometry test is never
            // run on it.
            if( s_isArea( _polygon.outer() ) == false )
            {
                return false;
            }

            return boost::geometry::covered_by( _point, _polygon );
        }
    }

    // m_invalidatePolygonWM starts true, so the first test builds the world copy; a debug colour
    // of 0 means the hot spot is not in the picker yet.
    HotSpot::HotSpot()
        : m_pickerState( nullptr )
        , m_pickLayer( nullptr )
        , m_polygonWMBox( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) )
        , m_pickLayerAccepts( false )
        , m_polygonWMBoxValid( false )
        , m_outward( false )
        , m_invalidatePolygonWM( true )
        , m_defaultHandle( true )
        , m_onHandleMouseEnterEvent( false )
        , m_onHandleMouseLeaveEvent( false )
        , m_onHandleMouseMoveEvent( false )
        , m_debugColor( 0 )
    {
    }

    HotSpot::~HotSpot()
    {
    }

    void HotSpot::visit( Visitor * _visitor )
    {
        // Only visitors made for HotSpot are accepted; any other visitor passes over this node
        // without a call.
        ConcreteVisitor<HotSpot> * concrete = dynamic_cast<ConcreteVisitor<HotSpot> *>(_visitor);

        if( concrete == nullptr )
        {
            return;
        }

        concrete->accept( this );
    }

    MousePickerTrapInterface * HotSpot::getPickerTrap()
    {
        // The node is its own trap, so the picker calls back into the pick and handle methods
        // below.
        return this;
    }

    void HotSpot::setLayer( Layer * _layer )
    {
        Node::setLayer( _layer );

        // The kept pick answer belonged to the previous layer; clearing it makes the next pick
        // visit the new one.
        m_pickLayer = nullptr;
    }

    void HotSpot::setPolygon( const Polygon & _polygon )
    {
        m_polygon = _polygon;

        // Closing comes first, because the area sum needs the last point back on the first.
        s_closeRing( m_polygon.outer() );

        // After these reversals the outer ring's sum is not negative and each inner ring's sum is
        // not positive.
        if( s_ringArea( m_polygon.outer() ) < 0.0 )
        {
            std::reverse( m_polygon.outer().begin(), m_polygon.outer().end() );
        }

        for( Ring & inner : m_polygon.inners() )
        {
            s_closeRing( inner );

            if( s_ringArea( inner ) > 0.0 )
            {
                std::reverse( inner.begin(), inner.end() );
            }
        }

        // Both the node's bounding box and the world copy depend on the local polygon.
        this->invalidatePolygon_();
    }

    void HotSpot::clearPoints()
    {
        m_polygon.outer().clear();
        m_polygon.inners().clear();

        this->invalidatePolygon_();
    }

    void HotSpot::invalidatePolygon_()
    {
        this->invalidateBoundingBox();

        m_invalidatePolygonWM = true;
    }

    const Polygon & HotSpot::getPolygonWM()
    {
        if( m_invalidatePolygonWM == true )
        {
            this->updatePolygonWM_();
        }

        return m_polygonWM;
    }

    bool HotSpot::isMousePickerOver() const
    {
        if( m_pickerState == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpot::isMousePickerOver %s not activate picker"
                , m_name.c_str()
                );

            return false;
        }

        return m_pickerState->picked;
    }

    void HotSpot::updatePolygonWM_()
    {
        m_invalidatePolygonWM = false;

        const mt::mat4f & wm = this->getWorldMatrix();

        s_transformRing( m_polygonWM.outer(), m_polygon.outer(), wm );

        // Holes take part: a point inside one is not over the hot spot. Rings that cannot bound
        // an area are left out.
        Polygon::inner_container_type & inners = m_polygonWM.inners();
        // Sized to the number of inner rings that can bound an area: inner rings of 5, 2 and 4
        // points give two world holes, so world hole k need not be local hole k.
        inners.resize( static_cast<Polygon::inner_container_type::size_type>(std::count_if( m_polygon.inners().begin(), m_polygon.inners().end(), s_isArea )) );

        Polygon::inner_container_type::iterator it_out = inners.begin();

        for( const Ring & inner : m_polygon.inners() )
        {
            if( s_isArea( inner ) == false )
            {
                continue;
            }

            s_transformRing( *it_out, inner, wm );
            ++it_out;
        }

        // When no box can be made, every test below skips the geometry and answers the outward
        // flag alone.
        m_polygonWMBoxValid = Helper::polygon_bbox( m_polygonWMBox, m_polygonWM );
    }

    bool HotSpot::testPoint( const mt::vec2f & _point )
    {
        if( m_invalidatePolygonWM == true )
        {
            this->updatePolygonWM_();
        }

        if( m_polygonWMBoxValid == false )
        {
            return m_outward;
        }

        // A point outside the box cannot be covered, so four comparisons spare the polygon walk
        // for most cursor positions; points exactly on the box edge go on to the full test.
        if( _point.x > m_polygonWMBox.maximum.x || _point.x < m_polygonWMBox.minimum.x || _point.y > m_polygonWMBox.maximum.y || _point.y < m_polygonWMBox.minimum.y )
        {
            return m_outward;
        }

        bool covered = s_coveredBy( _point, m_polygonWM );

        // With outward set, a covered point reports false and every other point true.
        return covered != m_outward;
    }

    bool HotSpot::testRadius( const mt::vec2f & _point, float _radius )
    {
        (void)_radius;

        return this->testPoint( _point );
    }

    bool HotSpot::testPolygon( const mt::vec2f & _point, const Polygon & _polygon )
    {
        if( m_invalidatePolygonWM == true )
        {
            this->updatePolygonWM_();
        }

        if( m_polygonWMBoxValid == false )
        {
            return m_outward;
        }

        mt::box2f arrowBox;

        // An arrow polygon with no box touches nothing, so only the flag decides.
        if( Helper::polygon_bbox( arrowBox, _polygon ) == false )
        {
            return m_outward;
        }

        // The hot spot's box in the arrow's coordinates, without moving every point first.
        mt::box2f box( m_polygonWMBox.minimum - _point, m_polygonWMBox.maximum - _point );

        // Box separation test: a hot spot box x 100..200 with the cursor at x 50 becomes 50..150,
        // which an arrow box x -10..10 misses.
        if( arrowBox.minimum.x > box.maximum.x || box.minimum.x > arrowBox.maximum.x || arrowBox.minimum.y > box.maximum.y || box.minimum.y > arrowBox.maximum.y )
        {
            return m_outward;
        }

        // The hot spot is moved rather than the arrow, so the arrow polygon is used as given and
        // the scratch polygon's storage is reused between calls.
        const mt::vec2f offset( -_point.x, -_point.y );

        s_moveRing( m_polygonScratch.outer(), m_polygonWM.outer(), offset );

        Polygon::inner_container_type & inners = m_polygonScratch.inners();
        // Holes are copied one to one, since the world copy already holds only area-bounding
        // rings.
        inners.resize( m_polygonWM.inners().size() );

        for( Polygon::inner_container_type::size_type index = 0; index != inners.size(); ++index )
        {
            s_moveRing( inners[index], m_polygonWM.inners()[index], offset );
        }

        // Stays false if intersects throws, so a failed test reduces to the outward flag.
        bool intersects = false;

        try
        {
            intersects = boost::geometry::intersects( m_polygonScratch, _polygon );
        }
        catch( const std::exception & _exception )
        {
            // Rings the geometry cannot make sense of (crossing themselves, say) touch nothing.
            LOGGER_ERROR( m_serviceProvider )("HotSpot::testPolygon '%s' invalid polygons: %s"
                , m_name.c_str()
                , _exception.what()
                );
        }

        return intersects != m_outward;
    }

    void HotSpot::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        const Ring & outer = m_polygon.outer();

        // With no points the node's own bounding box is used.
        if( outer.empty() == true )
        {
            Node::_updateBoundingBox( _boundingBox );

            return;
        }

        const mt::mat4f & wm = this->getWorldMatrix();

        mt::vec2f point;
        // The box starts at the first transformed point rather than at an empty box, so the origin
        // is not pulled into it.
        mt::mul_v2_m4( point, outer.front(), wm );

        mt::reset( _boundingBox, point );

        // Only the outer ring is measured; inner rings do not widen the box.
        for( const mt::vec2f & local : outer )
        {
            mt::mul_v2_m4( point, local, wm );

            mt::add_internal_point( _boundingBox, point );
        }
    }

    void HotSpot::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        // The world polygon follows the node's matrix; it is rebuilt at the next test or
        // getPolygonWM.
        m_invalidatePolygonWM = true;
    }

    bool HotSpot::pick( const mt::vec2f & _point, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow )
    {
        // An inactive hot spot, or a pick without an arrow, never picks.
        if( m_active == false || _arrow == nullptr )
        {
            return false;
        }

        // Whether a layer picks is a matter of its type: it is asked once, by the visit, and
        // the answer kept until the hot spot moves to another layer. setLayer forgets the layer
        // asked, so a layer kept is the hot spot's own.
        if( m_pickLayer != nullptr )
        {
            if( m_pickLayerAccepts == false )
            {
                return false;
            }

            // A kept yes skips the layer visit and tests through the visitor's static path.
            return HotspotMousePickerVisitor<HotSpot>::test( this, _viewport, _camera, _point, _arrow );
        }

        if( m_layer == nullptr )
        {
            return false;
        }

        // The visit lets the layer, by its type, decide how the point is tested; it records both
        // whether the layer accepts and the hit result.
        HotspotMousePickerVisitor<HotSpot> visitor( this, _viewport, _camera, _point, _arrow );

        m_layer->visit( &visitor );

        // Kept only while active: see _afterDeactivate.
        if( m_active == true )
        {
            m_pickLayer = m_layer;
            m_pickLayerAccepts = visitor.isAccepted();
        }

        return visitor.getResult();
    }

    bool HotSpot::isPickWorld() const
    {
        return true;
    }

    bool HotSpot::pickWorld( const mt::vec2f & _point, mt::vec2f _worldPoint, std::int32_t _clickMode, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow )
    {
        return HotSpot::pickWorldAs_( this, _point, _worldPoint, _clickMode, _viewport, _camera, _arrow );
    }

    PickerTrapState * HotSpot::getPickerState()
    {
        return m_pickerState;
    }

    ScriptObject * HotSpot::getPickerEmbed()
    {
        return this->getEmbed();
    }

    template<class ... Args>
    bool HotSpot::askHandler_( std::int32_t _event, bool _absent, const char * _format, Args ... _args )
    {
        // A handler that destroys its own hot spot parks it until the walk is over.
        DepthGuard depth( m_depth );

        // Initialised to _absent; when askEventBool reports failure, _absent comes back whatever
        // handle holds.
        bool handle = _absent;

        if( Helper::askEventBool( handle, m_defaultHandle, m_serviceProvider, this, this, _event, _format, _args... ) == false )
        {
            return _absent;
        }

        return handle;
    }

    template<class ... Args>
    void HotSpot::raiseHandler_( std::int32_t _event, const char * _format, Args ... _args )
    {
        DepthGuard depth( m_depth );

        Helper::raiseEvent( m_serviceProvider, this, this, _event, _format, _args... );
    }

    bool HotSpot::onHandleMouseEnter( const mt::vec2f & _point )
    {
        // The hover colour is set before any handler runs, whether or not one is registered.
        m_debugColor = s_debugColorOver;

        if( m_onHandleMouseEnterEvent == false )
        {
            // Without a script listener the default handle flag decides whether the enter counts
            // as handled.
            return m_defaultHandle;
        }

        return this->askHandler_( EVENT_MOUSE_ENTER, m_defaultHandle, "(Off)", _point.x, _point.y );
    }

    void HotSpot::onHandleMouseLeave()
    {
        // Leaving always returns to the in-picker colour, even with no leave handler.
        m_debugColor = s_debugColorPicker;

        if( m_onHandleMouseLeaveEvent == false )
        {
            return;
        }

        this->raiseHandler_( EVENT_MOUSE_LEAVE, "(O)" );
    }

    bool HotSpot::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        // Key, button and wheel fall back to false, unhandled, while enter and move fall back to
        // m_defaultHandle.
        return this->askHandler_( EVENT_KEY, false, "(OIffIOO)", _key, _point.x, _point.y, _char, _isDown, _repeating );
    }

    bool HotSpot::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        return this->askHandler_( EVENT_MOUSE_BUTTON, false, "(OIffIO)", _touchId, _point.x, _point.y, _button, _isDown );
    }

    bool HotSpot::handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        // Begin and end notifications are only raised; they always report the event as not
        // handled.
        this->raiseHandler_( EVENT_MOUSE_BUTTON_BEGIN, "(OIffIO)", _touchId, _point.x, _point.y, _button, _isDown );

        return false;
    }

    bool HotSpot::handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        this->raiseHandler_( EVENT_MOUSE_BUTTON_END, "(OIffIO)", _touchId, _point.x, _point.y, _button, _isDown );

        return false;
    }

    bool HotSpot::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        if( m_onHandleMouseMoveEvent == false )
        {
            return m_defaultHandle;
        }

        return this->askHandler_( EVENT_MOUSE_MOVE, m_defaultHandle, "(OIffff)", _touchId, _point.x, _point.y, _dx, _dy );
    }

    bool HotSpot::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        return this->askHandler_( EVENT_MOUSE_WHEEL, false, "(OIffi)", _touchId, _point.x, _point.y, _wheel );
    }

    void HotSpot::_setEventListener( ScriptObject * _kwds )
    {
        Node::_setEventListener( _kwds );

        const std::int32_t events[] = {
            EVENT_KEY,
            EVENT_MOUSE_BUTTON,
            EVENT_MOUSE_BUTTON_BEGIN,
            EVENT_MOUSE_BUTTON_END,
            EVENT_MOUSE_WHEEL
        };

        // Key, button and wheel handlers are asked on every event, so they need no flag; enter,
        // leave and move are guarded by the flags filled in below.
        this->registerEvents( events, sizeof( events ) / sizeof( events[0] ), _kwds );

        this->registerEvent( EVENT_MOUSE_MOVE, getEventScriptName( EVENT_MOUSE_MOVE ), _kwds, &m_onHandleMouseMoveEvent );
        this->registerEvent( EVENT_MOUSE_LEAVE, getEventScriptName( EVENT_MOUSE_LEAVE ), _kwds, &m_onHandleMouseLeaveEvent );
        this->registerEvent( EVENT_MOUSE_ENTER, getEventScriptName( EVENT_MOUSE_ENTER ), _kwds, &m_onHandleMouseEnterEvent );

        const std::int32_t pickerEvents[] = {
            EVENT_ACTIVATE,
            EVENT_DEACTIVATE
        };

        this->registerEvents( pickerEvents, sizeof( pickerEvents ) / sizeof( pickerEvents[0] ), _kwds );
    }

    MousePickerSystemInterface * HotSpot::getMousePickerSystem_() const
    {
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( m_serviceProvider );

        // Null when the player service is missing or has no picker; both cases share the log line
        // below.
        MousePickerSystemInterface * picker = playerService != nullptr ? playerService->getMousePickerSystem() : nullptr;

        if( picker == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpot::activatePicker_ '%s' invalid get mouse picker system"
                , m_name.c_str()
                );
        }

        return picker;
    }

    void HotSpot::activatePicker_()
    {
        // A second activation without a deactivation in between is refused with a log line and
        // leaves the current registration untouched.
        if( m_pickerState != nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpot::activatePicker_ '%s' alredy activate picker"
                , m_name.c_str()
                );

            return;
        }

        MousePickerSystemInterface * picker = this->getMousePickerSystem_();

        if( picker == nullptr )
        {
            return;
        }

        // White marks membership in the picker until the cursor enters.
        m_debugColor = s_debugColorPicker;

        // The returned state is what isMousePickerOver and getPickerState read.
        m_pickerState = picker->regTrap( this );

        picker->updateTraps();

        // The picker's own events: told without the hot spot.
        Helper::callEvent( m_serviceProvider, this, EVENT_ACTIVATE, "()" );
    }

    void HotSpot::deactivatePicker_()
    {
        if( m_pickerState == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpot::activatePicker_ '%s' alredy deactivate picker"
                , m_name.c_str()
                );

            return;
        }

        MousePickerSystemInterface * picker = this->getMousePickerSystem_();

        if( picker == nullptr )
        {
            return;
        }

        // The member is cleared before unregTrap, so getPickerState and isMousePickerOver already
        // report no trap while the picker removes it.
        PickerTrapState * state = m_pickerState;
        m_pickerState = nullptr;

        picker->unregTrap( state );

        picker->updateTraps();

        // Colour 0 stops _debugRender from drawing the outline.
        m_debugColor = 0;

        Helper::callEvent( m_serviceProvider, this, EVENT_DEACTIVATE, "()" );
    }

    void HotSpot::_afterActivate()
    {
        Node::_afterActivate();

        // Only a shown, unfrozen hot spot joins the picker; _localHide and _freeze add it later
        // once both conditions hold.
        if( m_localHide == false && m_freeze == false )
        {
            this->activatePicker_();
        }
    }

    void HotSpot::_deactivate()
    {
        // Mirrors the condition in _afterActivate, so the picker is left only by a hot spot that
        // could have joined it.
        if( m_localHide == false && m_freeze == false )
        {
            this->deactivatePicker_();
        }

        Node::_deactivate();
    }

    void HotSpot::_afterDeactivate()
    {
        Node::_afterDeactivate();

        // The world pick takes a kept layer for an active hot spot.
        m_pickLayer = nullptr;
    }

    void HotSpot::_localHide( bool _value )
    {
        Node::_localHide( _value );

        // Hiding always removes the trap; deactivatePicker_ logs and returns when there is no
        // registration.
        if( _value == true )
        {
            this->deactivatePicker_();
        }
        else if( m_afterActive == true && m_freeze == false )
        {
            // Showing again re-registers only after activation has finished and while the node is
            // not frozen.
            this->activatePicker_();
        }
    }

    void HotSpot::_freeze( bool _value )
    {
        Node::_freeze( _value );

        // Freezing mirrors hiding: off the picker while frozen, and back on when thawed if the
        // node is active and shown.
        if( _value == true )
        {
            this->deactivatePicker_();
        }
        else if( m_afterActive == true && m_localHide == false )
        {
            this->activatePicker_();
        }
    }

    void HotSpot::_debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        // Drawn only when the hot spot bit is in the mask and the node is in the picker, which a
        // non-zero colour shows.
        if( (_debugMask & s_debugMaskHotSpot) == 0 || m_debugColor == 0 )
        {
            return;
        }

        // The local points go through the world matrix inside renderDebugLoop, which also joins
        // the last point back to the first.
        Helper::renderDebugLoop( m_serviceProvider, _viewport, _camera, this->getWorldMatrix(), Helper::polygon_point( m_polygon ), Helper::polygon_size( m_polygon ), m_debugColor );
    }
}
