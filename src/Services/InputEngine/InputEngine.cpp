/*
 * Queues input events from the platform and replays them to the application once per update,
 * keeping key and mouse-button state and the cursor position. Each push call appends its kind to
 * m_eventsType and its data to one of four typed queues. update swaps every queue with its Aux
 * partner and walks the kinds in order, taking the next entry from the matching queue, so the
 * order across kinds is kept. Each event first moves the cursor, which tells the position
 * providers of a change, and then goes to the application's handler.
 */
#include "Services/InputEngine/InputEngine.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Input/InputMousePositionProvider.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/Math/equal.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include <algorithm>
#include <cstring>

SERVICE_FACTORY( InputService, Tavik::InputServiceInterface, Tavik::InputEngine )

namespace Tavik
{
    namespace
    {
        // A usual frame fits without an allocation.
        constexpr std::size_t EVENT_RESERVE = 16;
    }

    InputEngine::InputEngine()
        : m_keyBuffer{}
        , m_mouseBuffer{}
        , m_application( nullptr )
    {
    }

    InputEngine::~InputEngine()
    {
    }

    bool InputEngine::initialize()
    {
        std::memset( m_keyBuffer, 0, sizeof( m_keyBuffer ) );
        std::memset( m_mouseBuffer, 0, sizeof( m_mouseBuffer ) );

        m_eventsType.reserve( EVENT_RESERVE );
        m_eventsTypeAux.reserve( EVENT_RESERVE );
        m_keyEvents.reserve( EVENT_RESERVE );
        m_mouseButtonEvents.reserve( EVENT_RESERVE );
        m_mouseMoveEvents.reserve( EVENT_RESERVE );
        m_mousePositionEvents.reserve( EVENT_RESERVE );
        m_keyEventsAux.reserve( EVENT_RESERVE );
        m_mouseButtonEventsAux.reserve( EVENT_RESERVE );
        m_mouseMoveEventsAux.reserve( EVENT_RESERVE );
        m_mousePositionEventsAux.reserve( EVENT_RESERVE );

        return true;
    }

    void InputEngine::finalize()
    {
        // Only the front queues are cleared here; update empties the Aux queues itself.
        m_eventsType.clear();
        m_eventsTypeAux.clear();
        m_keyEvents.clear();
        m_mouseButtonEvents.clear();
        m_mouseMoveEvents.clear();
        m_mousePositionEvents.clear();
    }

    void InputEngine::update()
    {
        // After the swap, the front queues are the ones emptied at the end of the last update.
        // Pushes made by handlers during the walk land there, not in the list being walked.
        m_eventsTypeAux.swap( m_eventsType );
        m_keyEventsAux.swap( m_keyEvents );
        m_mouseButtonEventsAux.swap( m_mouseButtonEvents );
        m_mouseMoveEventsAux.swap( m_mouseMoveEvents );
        m_mousePositionEventsAux.swap( m_mousePositionEvents );

        // The application is looked up only when there is something to deliver. Without it, the
        // flags and the cursor are still updated.
        ApplicationInterface * application = m_eventsTypeAux.empty() == true ? nullptr : this->getApplication_();

        // There is one read index per typed queue, and the kinds list says which queue holds the
        // next event. Moves and wheels share one queue; position, enter and leave share another.
        std::size_t keyIndex = 0;
        std::size_t buttonIndex = 0;
        std::size_t moveIndex = 0;
        std::size_t positionIndex = 0;

        for( std::uint32_t type : m_eventsTypeAux )
        {
            switch( type )
            {
            case IET_KEY:
                {
                    const InputKeyEvent & event = m_keyEventsAux[keyIndex++];

                    bool repeating = false;

                    // Codes past the table still reach the application; they only change no flag.
                    if( event.key < KEY_COUNT )
                    {
                        std::uint8_t & flag = m_keyBuffer[event.key];

                        // A down for a key already down is a repeat: down, down, up gives
                        // repeating false, true, false.
                        repeating = flag != 0 && event.isDown == true;
                        flag = event.isDown == true ? 1 : 0;
                    }

                    mt::vec2f point( event.x, event.y );
                    // The cursor is set before the handler runs, so providers and
                    // getCursorPosition already show the event's point.
                    this->applyCursorPosition_( point );

                    if( application != nullptr )
                    {
                        application->handleKeyEvent( point, event.key, event.character, event.isDown, repeating );
                    }
                }break;
            case IET_MOUSE_BUTTON:
                {
                    const InputMouseButtonEvent & event = m_mouseButtonEventsAux[buttonIndex++];

                    // Buttons keep no repeat information, and out-of-range buttons are still
                    // delivered.
                    if( event.button < MOUSE_BUTTON_COUNT )
                    {
                        m_mouseBuffer[event.button] = event.isDown == true ? 1 : 0;
                    }

                    mt::vec2f point( event.x, event.y );
                    this->applyCursorPosition_( point );

                    if( application != nullptr )
                    {
                        application->handleMouseButtonEvent( event.touchId, point, event.button, event.isDown );
                    }
                }break;
            case IET_MOUSE_MOVE:
            case IET_MOUSE_WHEEL:
                {
                    const InputMouseMoveEvent & event = m_mouseMoveEventsAux[moveIndex++];

                    mt::vec2f point( event.x, event.y );
                    this->applyCursorPosition_( point );

                    if( application == nullptr )
                    {
                        break;
                    }

                    if( type == IET_MOUSE_MOVE )
                    {
                        application->handleMouseMove( event.touchId, point, event.dx, event.dy );
                    }
                    else
                    {
                        application->handleMouseWheel( event.touchId, point, event.wheel );
                    }
                }break;
            case IET_MOUSE_POSITION:
            case IET_MOUSE_ENTER:
            case IET_MOUSE_LEAVE:
                {
                    const InputMousePositionEvent & event = m_mousePositionEventsAux[positionIndex++];

                    mt::vec2f point( event.x, event.y );
                    this->applyCursorPosition_( point );

                    if( application == nullptr )
                    {
                        break;
                    }

                    if( type == IET_MOUSE_POSITION )
                    {
                        application->handleMousePosition( event.touchId, point );
                    }
                    else if( type == IET_MOUSE_ENTER )
                    {
                        application->onAppMouseEnter( point );
                    }
                    else
                    {
                        application->onAppMouseLeave();
                    }
                }break;
            // An unknown kind advances no read index; the push calls only write the kinds handled
            // above.
            default:
                break;
            }
        }

        // What handlers pushed during the walk is dropped with the rest.
        m_eventsTypeAux.clear();
        m_keyEventsAux.clear();
        m_mouseButtonEventsAux.clear();
        m_mouseMoveEventsAux.clear();
        m_mousePositionEventsAux.clear();

        // finalize clears only the front queues, which took whatever handlers pushed during the
        // walk; their reserved capacity stays.
        this->finalize();
    }

    bool InputEngine::isKeyDown( std::uint32_t _key ) const
    {
        // Codes at or past KEY_COUNT read as up.
        if( _key >= KEY_COUNT )
        {
            return false;
        }

        return m_keyBuffer[_key] != 0;
    }

    // True when this key is the only key flagged down. A alone gives true; Shift and A together
    // count 2 and give false. Mouse buttons are not counted.
    bool InputEngine::isExclusiveKeyDown( std::uint32_t _key ) const
    {
        if( this->isKeyDown( _key ) == false )
        {
            return false;
        }

        std::uint32_t down = static_cast<std::uint32_t>(std::count_if( m_keyBuffer, m_keyBuffer + KEY_COUNT, []( std::uint8_t _flag ){ return _flag != 0; } ));

        return down == 1;
    }

    bool InputEngine::isAnyKeyDown() const
    {
        return std::any_of( m_keyBuffer, m_keyBuffer + KEY_COUNT, []( std::uint8_t _flag ){ return _flag != 0; } );
    }

    bool InputEngine::isAnyMouseButtonDown() const
    {
        return std::any_of( m_mouseBuffer, m_mouseBuffer + MOUSE_BUTTON_COUNT, []( std::uint8_t _flag ){ return _flag != 0; } );
    }

    bool InputEngine::isMouseButtonDown( std::uint32_t _button ) const
    {
        if( _button >= MOUSE_BUTTON_COUNT )
        {
            return false;
        }

        return m_mouseBuffer[_button] != 0;
    }

    void InputEngine::setCursorPosition( const mt::vec2f & _point )
    {
        this->applyCursorPosition_( _point );
    }

    const mt::vec2f & InputEngine::getCursorPosition() const
    {
        return m_cursorPosition;
    }

    // The closed unit square on both axes: (1, 0.5) is valid and (1.01, 0) is not.
    bool InputEngine::validCursorPosition( const mt::vec2f & _point ) const
    {
        return _point.x >= 0.f && _point.x <= 1.f && _point.y >= 0.f && _point.y <= 1.f;
    }

    void InputEngine::addMousePositionProvider( InputMousePositionProvider * _provider )
    {
        // Duplicates are not checked: a provider added twice is told twice and needs two removals.
        m_mousePositionProviders.push_back( _provider );
    }

    void InputEngine::removeMousePositionProvider( InputMousePositionProvider * _provider )
    {
        // Only the first match is removed; a provider that is not found is logged and ignored.
        TVectorMousePositionProviders::iterator it_found = std::find( m_mousePositionProviders.begin(), m_mousePositionProviders.end(), _provider );

        if( it_found == m_mousePositionProviders.end() )
        {
            LOGGER_ERROR( m_serviceProvider )("InputEngine::removeMousePositionProvider not found provider");

            return;
        }

        m_mousePositionProviders.erase( it_found );
    }

    // Both gaining and losing focus clear the key flags, so keys held across the change read as up
    // and their next down is not a repeat. Mouse-button flags are kept.
    void InputEngine::onFocus( bool _focus )
    {
        (void)_focus;

        std::memset( m_keyBuffer, 0, sizeof( m_keyBuffer ) );
    }

    void InputEngine::pushKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown )
    {
        m_eventsType.push_back( IET_KEY );
        m_keyEvents.push_back( InputKeyEvent{_point.x, _point.y, _key, _char, _isDown} );
    }

    void InputEngine::pushMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        m_eventsType.push_back( IET_MOUSE_BUTTON );
        m_mouseButtonEvents.push_back( InputMouseButtonEvent{_touchId, _point.x, _point.y, _button, _isDown} );
    }

    void InputEngine::pushMouseMoveEvent( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        m_eventsType.push_back( IET_MOUSE_MOVE );
        m_mouseMoveEvents.push_back( InputMouseMoveEvent{_touchId, _point.x, _point.y, _dx, _dy, 0} );
    }

    void InputEngine::pushMouseWheelEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        m_eventsType.push_back( IET_MOUSE_WHEEL );
        // Wheel events go into the move queue with zero deltas, and moves carry a zero wheel, so
        // one record serves both.
        m_mouseMoveEvents.push_back( InputMouseMoveEvent{_touchId, _point.x, _point.y, 0.f, 0.f, _wheel} );
    }

    void InputEngine::pushMousePositionEvent( std::uint32_t _touchId, const mt::vec2f & _point )
    {
        m_eventsType.push_back( IET_MOUSE_POSITION );
        m_mousePositionEvents.push_back( InputMousePositionEvent{_touchId, _point.x, _point.y} );
    }

    void InputEngine::pushMouseEnterEvent( std::uint32_t _touchId, const mt::vec2f & _point )
    {
        m_eventsType.push_back( IET_MOUSE_ENTER );
        // Enter and leave also use the position queue; only their kind in m_eventsType tells them
        // apart.
        m_mousePositionEvents.push_back( InputMousePositionEvent{_touchId, _point.x, _point.y} );
    }

    void InputEngine::pushMouseLeaveEvent( std::uint32_t _touchId, const mt::vec2f & _point )
    {
        m_eventsType.push_back( IET_MOUSE_LEAVE );
        m_mousePositionEvents.push_back( InputMousePositionEvent{_touchId, _point.x, _point.y} );
    }

    void InputEngine::applyCursorPosition_( const mt::vec2f & _point )
    {
        // A position within the setters' tolerance of the stored one counts as unchanged.
        bool unchanged = mt::equal_v2( m_cursorPosition, _point );

        // The point is stored even when it counts as unchanged, so small drifts still reach
        // getCursorPosition while providers hear only of larger changes.
        m_cursorPosition = _point;

        if( unchanged == true )
        {
            return;
        }

        for( InputMousePositionProvider * provider : m_mousePositionProviders )
        {
            provider->onMousePositionChange( m_cursorPosition );
        }
    }

    // Asks the service provider until the application is found, then keeps the pointer. Returns
    // null while no provider or service is available.
    ApplicationInterface * InputEngine::getApplication_()
    {
        if( m_application == nullptr && m_serviceProvider != nullptr )
        {
            m_application = static_cast<ApplicationInterface *>(m_serviceProvider->getService( ApplicationInterface::getStaticServiceName() ));
        }

        return m_application;
    }
}
