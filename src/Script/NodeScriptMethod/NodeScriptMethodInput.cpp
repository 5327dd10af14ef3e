/*
 * Exposes input to scripts: key and mouse-button state, hot-spot picking, synthetic mouse events
 * aimed at world points, the arrow's position, a viewport test, blocking flags, and global key and
 * mouse handlers. Each method fetches its service or the player service on every call, and falls
 * back to false, zero, an empty result or a no-op when that service is missing. Handlers are
 * created here, registered with the player's global handle system, and their ids are stored in
 * m_handlerKinds with their kind. A remove call succeeds only for an id this object added with
 * that same kind, and it deletes the handler object it created.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/PyGlobalHandler/PyGlobalHandler.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Input/GlobalHandleSystemInterface.h"
#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Input/MousePickerTrapInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Render/RenderViewportInterface.h"

#include "Nodes/Arrow/Arrow.h"

#include "Scene/Node/Node.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <algorithm>

namespace Tavik
{
    bool NodeScriptMethod::s_isKeyDown( std::uint32_t _key )
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        // Codes past the table read as not down.
        return inputService != nullptr && _key < 256 && inputService->isKeyDown( _key );
    }

    bool NodeScriptMethod::s_isExclusiveKeyDown( std::uint32_t _key )
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        // Uses the same 256 bound as s_isKeyDown, so large codes read as not down without asking
        // the service.
        return inputService != nullptr && _key < 256 && inputService->isExclusiveKeyDown( _key );
    }

    bool NodeScriptMethod::s_isAnyKeyDown()
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        return inputService != nullptr && inputService->isAnyKeyDown();
    }

    bool NodeScriptMethod::s_isMouseButtonDown( std::int32_t _button )
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        // A negative button reads as not down, and the cast to unsigned happens only after that
        // check; -1 never reaches the service.
        return inputService != nullptr && _button >= 0 && inputService->isMouseButtonDown( static_cast<std::uint32_t>(_button) );
    }

    namespace
    {
        // The world point on the screen as the player's arrow sees it, with its own render
        // camera and viewport; false without an arrow.
        bool s_arrowScreenPoint( PlayerServiceInterface * _playerService, const mt::vec2f & _world, mt::vec2f & _screen )
        {
            // The player's arrow is fetched as a Node. One that is not an Arrow fails the cast and
            // is treated like no arrow, so no event is pushed.
            Arrow * arrow = _playerService != nullptr ? dynamic_cast<Arrow *>(_playerService->getArrow()) : nullptr;

            if( arrow == nullptr )
            {
                return false;
            }

            arrow->worldToScreenPoint( arrow->getRenderCamera(), arrow->getRenderViewport(), _world, _screen );

            return true;
        }
    }

    PyObject * NodeScriptMethod::s_pickHotspot( const mt::vec2f & _point )
    {
        PlayerServiceInterface * playerService = this->playerService_();
        MousePickerSystemInterface * picker = playerService != nullptr ? playerService->getMousePickerSystem() : nullptr;

        // The pick refreshes the traps' hover state at the point, with focus or without.
        TVectorPickerTraps traps;

        if( picker != nullptr )
        {
            picker->pickTraps( _point, traps );
        }

        // The list is created before the focus check. An unfocused application therefore gets an
        // empty list, not None, and a failed PyList_New returns null with Python's error set.
        PyObject * list = PyList_New( 0 );

        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        if( list == nullptr || application == nullptr || application->isFocus() == false )
        {
            return list;
        }

        for( MousePickerTrapInterface * trap : traps )
        {
            // Traps without a script embed are skipped; the rest keep the order in which pickTraps
            // gave them.
            ScriptObject * embed = trap->getPickerEmbed();

            if( embed != nullptr && PyList_Append( list, pyobject( embed ) ) != 0 )
            {
                // On a failed append the partly filled list is released, and null is returned with
                // Python's error left set.
                Py_DECREF( list );

                return nullptr;
            }
        }

        return list;
    }

    void NodeScriptMethod::s_pushMouseMove( std::uint32_t _touchId, const mt::vec2f & _point )
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        mt::vec2f screen;

        // With no input service or no arrow, the event is dropped silently.
        if( inputService == nullptr || s_arrowScreenPoint( this->playerService_(), _point, screen ) == false )
        {
            return;
        }

        const mt::vec2f cursor = inputService->getCursorPosition();

        // The event carries the current cursor plus the step to the target. For a cursor at
        // (100,50) and a target at screen (130,40), the deltas are 30 and -10.
        inputService->pushMouseMoveEvent( _touchId, cursor, screen.x - cursor.x, screen.y - cursor.y );
    }

    void NodeScriptMethod::s_pushMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        mt::vec2f screen;

        if( inputService == nullptr || s_arrowScreenPoint( this->playerService_(), _point, screen ) == false )
        {
            return;
        }

        // A button event is placed straight at the converted screen point; the current cursor is
        // not consulted.
        inputService->pushMouseButtonEvent( _touchId, screen, _button, _isDown );
    }

    mt::vec2f NodeScriptMethod::arrowPosition_()
    {
        PlayerServiceInterface * playerService = this->playerService_();

        Node * arrow = playerService != nullptr ? playerService->getArrow() : nullptr;

        if( arrow == nullptr )
        {
            return mt::vec2f( 0.f, 0.f );
        }

        // Reads the arrow's local position, not its world position, and drops z.
        const mt::vec3f & position = arrow->getLocalPosition();

        return mt::vec2f( position.x, position.y );
    }

    float NodeScriptMethod::s_getMouseX()
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        float width = application != nullptr ? static_cast<float>(application->getContentResolution().getWidth()) : 0.f;

        // Clamps into [0, width]. With a width of 1024, an x of -5 gives 0 and an x of 1100 gives
        // 1024. Without an application the width is 0, so the result is always 0.
        return std::min( std::max( this->arrowPosition_().x, 0.f ), width );
    }

    float NodeScriptMethod::s_getMouseY()
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        float height = application != nullptr ? static_cast<float>(application->getContentResolution().getHeight()) : 0.f;

        // Clamps y into [0, height] the same way as s_getMouseX.
        return std::min( std::max( this->arrowPosition_().y, 0.f ), height );
    }

    mt::vec2f NodeScriptMethod::s_getCursorPosition()
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );
        PlayerServiceInterface * playerService = this->playerService_();

        mt::vec2f world( 0.f, 0.f );

        if( inputService == nullptr || playerService == nullptr )
        {
            return world;
        }

        // Converts the input service's screen cursor into world space. The result stays (0,0) when
        // either service is missing.
        playerService->calcGlobalMouseWorldPosition( inputService->getCursorPosition(), world );

        return world;
    }

    bool NodeScriptMethod::s_isInViewport( const mt::vec2f & _point )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        const RenderViewportInterface * viewport = playerService != nullptr ? playerService->getRenderViewport() : nullptr;

        if( viewport == nullptr )
        {
            return false;
        }

        const Viewport & area = viewport->getViewport();

        // The area is half-open: begin is inside and end is outside. For a viewport from 0 to 800,
        // x = 800 tests false.
        return area.begin.x <= _point.x && _point.x < area.end.x && area.begin.y <= _point.y && _point.y < area.end.y;
    }

    void NodeScriptMethod::s_blockInput( bool _block )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        MousePickerSystemInterface * picker = playerService != nullptr ? playerService->getMousePickerSystem() : nullptr;

        if( picker != nullptr )
        {
            // Without a player or picker the request is dropped, so the block state is unchanged.
            picker->setBlock( _block );
        }
    }

    void NodeScriptMethod::s_setMousePickerHandleValue( bool _value )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        MousePickerSystemInterface * picker = playerService != nullptr ? playerService->getMousePickerSystem() : nullptr;

        if( picker != nullptr )
        {
            picker->setHandleValue( _value );
        }
    }

    void NodeScriptMethod::s_setInputMouseButtonEventBlock( bool _block )
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        if( application != nullptr )
        {
            application->setInputMouseButtonEventBlock( _block );
        }
    }

    bool NodeScriptMethod::s_getInputMouseButtonEventBlock()
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        return application != nullptr && application->getInputMouseButtonEventBlock();
    }

    void NodeScriptMethod::s_showKeyboard()
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        if( application != nullptr )
        {
            application->showKeyboard();
        }
    }

    void NodeScriptMethod::s_hideKeyboard()
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        if( application != nullptr )
        {
            application->hideKeyboard();
        }
    }

    std::uint32_t NodeScriptMethod::s_addKeyHandler( PyObject * _callable )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        GlobalHandleSystemInterface * handles = playerService != nullptr ? playerService->getGlobalHandleSystem() : nullptr;

        if( handles == nullptr )
        {
            return 0;
        }

        // The handler is created before registration. If registration returns 0 it is deleted
        // here, because the system did not take it; 0 is the failure value for every add method.
        PyGlobalKeyHandler * handler = new PyGlobalKeyHandler( m_serviceProvider, _callable );

        std::uint32_t id = handles->addGlobalKeyEventable( handler );

        if( id == 0 )
        {
            delete handler;

            return 0;
        }

        // The kind is recorded so that only s_removeKeyHandler, which checks for EPGH_KEY, can
        // take this id back.
        m_handlerKinds[id] = EPGH_KEY;

        return id;
    }

    bool NodeScriptMethod::s_removeKeyHandler( std::uint32_t _id )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        GlobalHandleSystemInterface * handles = playerService != nullptr ? playerService->getGlobalHandleSystem() : nullptr;

        std::map<std::uint32_t, std::uint32_t>::iterator it_found = m_handlerKinds.find( _id );

        // An id of another kind, or of a handler that is not a script's, stays registered.
        if( handles == nullptr || it_found == m_handlerKinds.end() || it_found->second != EPGH_KEY )
        {
            if( it_found == m_handlerKinds.end() )
            {
                this->sayUnknownHandler_( handles, _id );
            }

            // The error is logged for every refusal, including a missing handle system and an id
            // of the wrong kind.
            LOGGER_ERROR( m_serviceProvider )("removeKeyHandler %d handler invalid PyGlobalKeyHandler", _id);

            return false;
        }

        // The map entry is erased before the system is asked, so it goes even when the system no
        // longer holds the handler.
        m_handlerKinds.erase( it_found );

        GlobalKeyHandler * handler = handles->removeGlobalKeyEventable( _id );

        // The static_cast back to PyGlobalKeyHandler relies on the kind check above, which proves
        // this object created the handler as that type. Deleting a null result does nothing.
        delete static_cast<PyGlobalKeyHandler *>(handler);

        // True only when the system still held the handler under this id.
        return handler != nullptr;
    }

    void NodeScriptMethod::sayUnknownHandler_( GlobalHandleSystemInterface * _handles, std::uint32_t _id )
    {
        // An id that stands for no handler at all is the system's to report; one of a handler
        // that is not a script's is left registered, unasked.
        if( _handles == nullptr || _handles->hasGlobalEventable( _id ) == true )
        {
            return;
        }

        _handles->removeGlobalMouseEventable( _id );
    }

    std::uint32_t NodeScriptMethod::addMouseHandler_( std::uint32_t _kind, PyObject * _callable )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        GlobalHandleSystemInterface * handles = playerService != nullptr ? playerService->getGlobalHandleSystem() : nullptr;

        if( handles == nullptr )
        {
            return 0;
        }

        // The kind travels into the handler as its enum. Ownership follows the same rule as in
        // s_addKeyHandler: a failed registration deletes it here.
        PyGlobalMouseHandler * handler = new PyGlobalMouseHandler( m_serviceProvider, static_cast<EPyGlobalHandlerKind>(_kind), _callable );

        std::uint32_t id = handles->addGlobalMouseEventable( handler );

        if( id == 0 )
        {
            delete handler;

            return 0;
        }

        m_handlerKinds[id] = _kind;

        return id;
    }

    bool NodeScriptMethod::removeMouseHandler_( std::uint32_t _kind, std::uint32_t _id, const char * _message )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        GlobalHandleSystemInterface * handles = playerService != nullptr ? playerService->getGlobalHandleSystem() : nullptr;

        std::map<std::uint32_t, std::uint32_t>::iterator it_found = m_handlerKinds.find( _id );

        // The kind must match exactly. An id added by s_addMouseButtonHandlerBegin is refused by
        // s_removeMouseButtonHandler and by the End remover.
        if( handles == nullptr || it_found == m_handlerKinds.end() || it_found->second != _kind )
        {
            if( it_found == m_handlerKinds.end() )
            {
                this->sayUnknownHandler_( handles, _id );
            }

            // _message is a format string with one %d, and it receives the id.
            LOGGER_ERROR( m_serviceProvider )(_message, _id);

            return false;
        }

        m_handlerKinds.erase( it_found );

        GlobalMouseHandler * handler = handles->removeGlobalMouseEventable( _id );

        // The static_cast is valid only because every mouse kind stored in m_handlerKinds came
        // from addMouseHandler_, which creates a PyGlobalMouseHandler.
        delete static_cast<PyGlobalMouseHandler *>(handler);

        return handler != nullptr;
    }

    std::uint32_t NodeScriptMethod::s_addMouseMoveHandler( PyObject * _callable )
    {
        return this->addMouseHandler_( EPGH_MOUSE_MOVE, _callable );
    }

    bool NodeScriptMethod::s_removeMouseMoveHandler( std::uint32_t _id )
    {
        return this->removeMouseHandler_( EPGH_MOUSE_MOVE, _id, "removeMouseMoveHandler %d handler invalid PyGlobalMouseMoveHandler" );
    }

    std::uint32_t NodeScriptMethod::s_addMouseButtonHandler( PyObject * _callable )
    {
        return this->addMouseHandler_( EPGH_MOUSE_BUTTON, _callable );
    }

    bool NodeScriptMethod::s_removeMouseButtonHandler( std::uint32_t _id )
    {
        return this->removeMouseHandler_( EPGH_MOUSE_BUTTON, _id, "removeMouseButtonHandler %d handler invalid PyGlobalMouseButtonHandler" );
    }

    std::uint32_t NodeScriptMethod::s_addMouseButtonHandlerBegin( PyObject * _callable )
    {
        return this->addMouseHandler_( EPGH_MOUSE_BUTTON_BEGIN, _callable );
    }

    bool NodeScriptMethod::s_removeMouseButtonHandlerBegin( std::uint32_t _id )
    {
        // The Begin and End removers reuse the plain button remover's log text, so the log does
        // not tell the three apart.
        return this->removeMouseHandler_( EPGH_MOUSE_BUTTON_BEGIN, _id, "removeMouseButtonHandler %d handler invalid PyGlobalMouseButtonHandler" );
    }

    std::uint32_t NodeScriptMethod::s_addMouseButtonHandlerEnd( PyObject * _callable )
    {
        return this->addMouseHandler_( EPGH_MOUSE_BUTTON_END, _callable );
    }

    bool NodeScriptMethod::s_removeMouseButtonHandlerEnd( std::uint32_t _id )
    {
        return this->removeMouseHandler_( EPGH_MOUSE_BUTTON_END, _id, "removeMouseButtonHandler %d handler invalid PyGlobalMouseButtonHandler" );
    }
}
