#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    class InputMousePositionProvider;

    // The key and mouse state of the program and the queue of input events. The window
    // procedure and scripts push events; once per frame update replays them in arrival order into
    // the state tables and on to "ApplicationService". Main thread only.
    class InputServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "InputService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual void update() = 0;

    public:
        virtual bool isKeyDown( std::uint32_t _key ) const = 0;
        virtual bool isExclusiveKeyDown( std::uint32_t _key ) const = 0;
        virtual bool isAnyKeyDown() const = 0;

        virtual bool isAnyMouseButtonDown() const = 0;
        virtual bool isMouseButtonDown( std::uint32_t _button ) const = 0;

    public:
        virtual void setCursorPosition( const mt::vec2f & _point ) = 0;
        virtual const mt::vec2f & getCursorPosition() const = 0;
        virtual bool validCursorPosition( const mt::vec2f & _point ) const = 0;

    public:
        // Not owned; a provider added twice is told twice.
        virtual void addMousePositionProvider( InputMousePositionProvider * _provider ) = 0;
        virtual void removeMousePositionProvider( InputMousePositionProvider * _provider ) = 0;

    public:
        // Clears every key flag, whatever the focus; the mouse buttons stay.
        virtual void onFocus( bool _focus ) = 0;

    public:
        // A push only queues: it changes no state and calls nobody.
        virtual void pushKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown ) = 0;
        virtual void pushMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual void pushMouseMoveEvent( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) = 0;
        virtual void pushMouseWheelEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) = 0;
        virtual void pushMousePositionEvent( std::uint32_t _touchId, const mt::vec2f & _point ) = 0;
        virtual void pushMouseEnterEvent( std::uint32_t _touchId, const mt::vec2f & _point ) = 0;
        virtual void pushMouseLeaveEvent( std::uint32_t _touchId, const mt::vec2f & _point ) = 0;
    };
}

SERVICE_EXTERN( InputService, Tavik::InputServiceInterface )
