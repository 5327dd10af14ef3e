/*
 * Forwards global input events from the engine to script callables. PyGlobalKeyHandler passes each
 * key event on. PyGlobalMouseHandler holds one EPyGlobalHandlerKind and passes on only the events
 * of that kind, dropping the rest. Both go through callGlobalHandler, which finds the script
 * service, keeps the callable alive across the call and logs any result other than None. Every
 * handle method returns false whatever the script does, and the wheel event never reaches a
 * script.
 */
#include "Script/PyGlobalHandler/PyGlobalHandler.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <cstdarg>
#include <string>

namespace Tavik
{
    namespace
    {
        // Builds printable text of a script object for log lines. A null pointer gives "NULL". A
        // failed repr or UTF-8 conversion gives "<?>" and clears the raised error, so it does not
        // surface in a later interpreter call.
        std::string s_repr( PyObject * _object )
        {
            if( _object == nullptr )
            {
                return "NULL";
            }

            PyObject * repr = PyObject_Repr( _object );

            if( repr == nullptr )
            {
                PyErr_Clear();

                return "<?>";
            }

            const char * text = PyUnicode_AsUTF8( repr );
            // The UTF-8 buffer belongs to repr, so it is copied into the string here, before the
            // Py_DECREF below frees it.
            std::string result = text != nullptr ? text : "<?>";

            if( text == nullptr )
            {
                PyErr_Clear();
            }

            Py_DECREF( repr );

            return result;
        }
    }

    void callGlobalHandler( ServiceProviderInterface * _serviceProvider, PyObject * _callable, const char * _warning, const char * _format, ... )
    {
        if( _callable == nullptr )
        {
            return;
        }

        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( _serviceProvider );

        if( scriptService == nullptr )
        {
            return;
        }

        // The handler may be removed from inside the call: the callable stays until it is over.
        Py_INCREF( _callable );

        va_list args;
        va_start( args, _format );
        // A null result is not Py_None either, so a failed call is logged with "NULL" as its
        // value; Py_XDECREF below accepts the null.
        PyObject * result = pyobject( scriptService->invokeCallableResultVa( scriptobject( _callable ), _format, args ) );
        va_end( args );

        if( result != Py_None )
        {
            std::string callable = s_repr( _callable );
            std::string value = s_repr( result );

            // _warning is the log format and takes two %s: the callable's repr first, then the
            // result's.
            LOGGER_ERROR( _serviceProvider )(_warning, callable.c_str(), value.c_str());
        }

        Py_XDECREF( result );
        Py_DECREF( _callable );
    }

    PyGlobalKeyHandler::PyGlobalKeyHandler( ServiceProviderInterface * _serviceProvider, PyObject * _callable )
        : m_serviceProvider( _serviceProvider )
        , m_callable( _callable )
    {
    }

    PyGlobalKeyHandler::~PyGlobalKeyHandler()
    {
    }

    bool PyGlobalKeyHandler::handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        (void)_point;
        (void)_repeating;

        // The repeating flag and the point are not passed, so a script cannot tell a repeated key
        // from a new press.
        callGlobalHandler( m_serviceProvider, m_callable.get(), "handleGlobalKeyEvent handlersMouseButton %s return value %s not None"
            , "(IIO)", (unsigned int)_key, (unsigned int)_char, _isDown == true ? Py_True : Py_False );

        return false;
    }

    PyGlobalMouseHandler::PyGlobalMouseHandler( ServiceProviderInterface * _serviceProvider, EPyGlobalHandlerKind _kind, PyObject * _callable )
        : m_serviceProvider( _serviceProvider )
        , m_kind( _kind )
        , m_callable( _callable )
    {
    }

    PyGlobalMouseHandler::~PyGlobalMouseHandler()
    {
    }

    void PyGlobalMouseHandler::button_( EPyGlobalHandlerKind _kind, const char * _warning, std::uint32_t _touchId, std::uint32_t _button, bool _isDown )
    {
        // Only a handler of the asking kind calls its script. A handler made with
        // EPGH_MOUSE_BUTTON_END returns here for the plain and the begin button events.
        if( m_kind != _kind )
        {
            return;
        }

        callGlobalHandler( m_serviceProvider, m_callable.get(), _warning
            , "(IIO)", (unsigned int)_touchId, (unsigned int)_button, _isDown == true ? Py_True : Py_False );
    }

    bool PyGlobalMouseHandler::handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_point;

        this->button_( EPGH_MOUSE_BUTTON, "handleMouseButtonEvent handlersMouseButton %s return value %s not None", _touchId, _button, _isDown );

        return false;
    }

    bool PyGlobalMouseHandler::handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_point;

        this->button_( EPGH_MOUSE_BUTTON_BEGIN, "handleGlobalMouseButtonEventBegin handlersMouseButton %s return value %s not None", _touchId, _button, _isDown );

        return false;
    }

    bool PyGlobalMouseHandler::handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_point;

        this->button_( EPGH_MOUSE_BUTTON_END, "handleGlobalMouseButtonEventEnd handlersMouseButton %s return value %s not None", _touchId, _button, _isDown );

        return false;
    }

    bool PyGlobalMouseHandler::handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        if( m_kind != EPGH_MOUSE_MOVE )
        {
            return false;
        }

        // The float values are cast to double because Py_BuildValue's "f" reads a double from the
        // variable arguments.
        callGlobalHandler( m_serviceProvider, m_callable.get(), "PyGlobalMouseMoveHandler %s return value %s not None"
            , "(Iffff)", (unsigned int)_touchId, (double)_point.x, (double)_point.y, (double)_dx, (double)_dy );

        return false;
    }

    // No handler kind exists for the wheel, so it is ignored for all kinds.
    bool PyGlobalMouseHandler::handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        (void)_touchId;
        (void)_point;
        (void)_wheel;

        return false;
    }
}
