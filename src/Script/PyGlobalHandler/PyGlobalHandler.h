#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Interface/Input/GlobalKeyHandler.h"
#include "Interface/Input/GlobalMouseHandler.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // What a script handler of each kind hears. A remove function only takes out handlers of
    // its own kind.
    enum EPyGlobalHandlerKind
    {
        EPGH_KEY,
        EPGH_MOUSE_BUTTON,
        EPGH_MOUSE_BUTTON_BEGIN,
        EPGH_MOUSE_BUTTON_END,
        EPGH_MOUSE_MOVE
    };

    // Calls the callable with the format and arguments, keeping it alive for the call; any
    // answer other than None is logged with _warning ("%s return value %s not None").
    void callGlobalHandler( ServiceProviderInterface * _serviceProvider, PyObject * _callable, const char * _warning, const char * _format, ... );

    // A script callable that hears every key event: (key, char, isDown).
    class PyGlobalKeyHandler
        : public GlobalKeyHandler
    {
    public:
        PyGlobalKeyHandler( ServiceProviderInterface * _serviceProvider, PyObject * _callable );
        ~PyGlobalKeyHandler() override;

    public:
        bool handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ScriptCallable m_callable;
    };

    // A script callable that hears one kind of mouse event: buttons, buttons before or after
    // the hot spots, as (touchId, button, isDown); or moves, as (touchId, x, y, dx, dy).
    class PyGlobalMouseHandler
        : public GlobalMouseHandler
    {
    public:
        PyGlobalMouseHandler( ServiceProviderInterface * _serviceProvider, EPyGlobalHandlerKind _kind, PyObject * _callable );
        ~PyGlobalMouseHandler() override;

    public:
        EPyGlobalHandlerKind getKind() const
        {
            return m_kind;
        }

    public:
        bool handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

    protected:
        void button_( EPyGlobalHandlerKind _kind, const char * _warning, std::uint32_t _touchId, std::uint32_t _button, bool _isDown );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        EPyGlobalHandlerKind m_kind;
        ScriptCallable m_callable;
    };
}
