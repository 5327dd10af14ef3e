/*
 * Test hot spots made through one program-long factory, each named and given the test provider,
 * that register themselves with a mouse picker and report hits inside an inclusive window
 * rectangle. Every enter, leave and input handler goes through write_, which adds a "name.event"
 * journal line unless the trap is quiet, then runs the optional action. Input handlers return
 * takeEvents and enter returns enterResult, so a test controls whether the picker sees the event
 * as handled. join must come before leave, since leave hands the state that join stored to
 * unregTrap. The file also names and sets up test arrows.
 */
#include "Support/Scene/TestHotSpot.h"

#include "Interface/Input/MousePickerSystemInterface.h"

#include "Support/TestServices.h"

#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstdio>
#include <cstring>

namespace Tavik
{
    std::string testPointText( const mt::vec2f & _point )
    {
        char text[64];
        // %g drops trailing zeros, so the point (0.5, 2) gives "(0.5,2)"; 64 bytes holds two %g
        // floats with their brackets and comma.
        std::snprintf( text, sizeof( text ), "(%g,%g)", _point.x, _point.y );
        return text;
    }

    std::vector<std::string> & TestHotSpot::journal()
    {
        static std::vector<std::string> s_journal;
        return s_journal;
    }

    TestHotSpot * TestHotSpot::make( const char * _name )
    {
        // Each node holds a reference on the factory; this one holds it for the program.
        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<TestHotSpot>>();

        TestServices & services = TestServices::get();
        // Called for its effect before the name is stringized through the same provider.
        services.stringizeService();

        TestHotSpot * node = static_cast<TestHotSpot *>(s_factory->createObject());
        node->setName( Helper::stringizeString( services.provider(), _name, std::strlen( _name ) ) );
        node->setServiceProvider( services.provider() );

        return node;
    }

    void TestHotSpot::join( MousePickerSystemInterface * _picker )
    {
        // The state regTrap returns is what getPickerState reports and what leave later hands
        // back.
        m_pickerState = _picker->regTrap( this );
    }

    void TestHotSpot::leave( MousePickerSystemInterface * _picker )
    {
        // Cleared before unregTrap, so getPickerState already returns null while the picker
        // unregisters the trap.
        PickerTrapState * state = m_pickerState;
        m_pickerState = nullptr;

        _picker->unregTrap( state );
    }

    MousePickerTrapInterface * TestHotSpot::getPickerTrap()
    {
        return this;
    }

    bool TestHotSpot::pick( const mt::vec2f & _point, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, ArrowInterface * _arrow )
    {
        (void)_arrow;

        // Recorded even when the point misses, so a test can check what the picker passed in.
        lastViewport = _viewport;
        lastCamera = _camera;

        // Edges count as inside: with the default area (0,0)-(1,1), (1, 0.5) picks and (1.01, 0.5)
        // does not.
        return _point.x >= area.minimum.x && _point.x <= area.maximum.x && _point.y >= area.minimum.y && _point.y <= area.maximum.y;
    }

    bool TestHotSpot::onHandleMouseEnter( const mt::vec2f & _point )
    {
        (void)_point;

        return this->write_( "enter", enterResult );
    }

    void TestHotSpot::onHandleMouseLeave()
    {
        this->write_( "leave", false );
    }

    PickerTrapState * TestHotSpot::getPickerState()
    {
        return m_pickerState;
    }

    ScriptObject * TestHotSpot::getPickerEmbed()
    {
        return nullptr;
    }

    bool TestHotSpot::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        (void)_point; (void)_char; (void)_isDown; (void)_repeating;

        // A quiet trap passes an empty event and skips the to_string; otherwise a key of 13 on a
        // trap named "spot" journals "spot.key 13".
        return this->write_( quiet == true ? std::string() : "key " + std::to_string( _key ), takeEvents );
    }

    bool TestHotSpot::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_touchId; (void)_button; (void)_isDown;

        return this->write_( quiet == true ? std::string() : "button " + testPointText( _point ), takeEvents );
    }

    bool TestHotSpot::handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_touchId; (void)_button; (void)_isDown;

        return this->write_( quiet == true ? std::string() : "begin " + testPointText( _point ), takeEvents );
    }

    bool TestHotSpot::handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_touchId; (void)_button; (void)_isDown;

        return this->write_( quiet == true ? std::string() : "end " + testPointText( _point ), takeEvents );
    }

    bool TestHotSpot::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        (void)_touchId;

        // A move to (0.5,0.5) by (0.1,0) journals "spot.move (0.5,0.5) (0.1,0)".
        return this->write_( quiet == true ? std::string() : "move " + testPointText( _point ) + " " + testPointText( mt::vec2f( _dx, _dy ) ), takeEvents );
    }

    bool TestHotSpot::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        (void)_touchId;

        return this->write_( quiet == true ? std::string() : "wheel " + testPointText( _point ) + " " + std::to_string( _wheel ), takeEvents );
    }

    bool TestHotSpot::write_( const std::string & _event, bool _result )
    {
        if( quiet == false )
        {
            journal().push_back( std::string( m_name.c_str() ) + "." + _event );
        }

        // A copy, so that the action may replace itself.
        std::function<void( TestHotSpot * )> run = action;

        // An empty action is skipped; the result below does not depend on what the action did.
        if( run )
        {
            run( this );
        }

        return _result;
    }

    void setupTestArrow( Arrow * _arrow )
    {
        TestServices & services = TestServices::get();
        services.stringizeService();

        // The length 5 is that of "arrow".
        _arrow->setName( Helper::stringizeString( services.provider(), "arrow", 5 ) );
        _arrow->setServiceProvider( services.provider() );
    }
}
