/*
 * Declares the input service that buffers key and mouse events and answers state queries. Each
 * push method adds one record to the queue for its kind of event, and update walks those records.
 * m_keyBuffer and m_mouseBuffer hold one byte per key code or mouse button for the down queries.
 * Cursor position, mouse position providers, focus and a cached application pointer are declared
 * beside the queues.
 */
#pragma once

#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Input/InputEvent.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ApplicationInterface;

    class InputEngine
        : public ServiceBase<InputServiceInterface>
    {
    public:
        // Sets the size of m_keyBuffer, one byte for each key code from 0 to 255.
        static constexpr std::uint32_t KEY_COUNT = 256;
        // Sets the size of m_mouseBuffer, one byte for each of the three mouse buttons.
        static constexpr std::uint32_t MOUSE_BUTTON_COUNT = 3;

    public:
        InputEngine();
        ~InputEngine() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void update() override;

    public:
        bool isKeyDown( std::uint32_t _key ) const override;
        bool isExclusiveKeyDown( std::uint32_t _key ) const override;
        bool isAnyKeyDown() const override;

        bool isAnyMouseButtonDown() const override;
        bool isMouseButtonDown( std::uint32_t _button ) const override;

    public:
        void setCursorPosition( const mt::vec2f & _point ) override;
        const mt::vec2f & getCursorPosition() const override;
        bool validCursorPosition( const mt::vec2f & _point ) const override;

    public:
        void addMousePositionProvider( InputMousePositionProvider * _provider ) override;
        void removeMousePositionProvider( InputMousePositionProvider * _provider ) override;

    public:
        void onFocus( bool _focus ) override;

    public:
        void pushKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown ) override;
        void pushMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        void pushMouseMoveEvent( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        void pushMouseWheelEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;
        void pushMousePositionEvent( std::uint32_t _touchId, const mt::vec2f & _point ) override;
        void pushMouseEnterEvent( std::uint32_t _touchId, const mt::vec2f & _point ) override;
        void pushMouseLeaveEvent( std::uint32_t _touchId, const mt::vec2f & _point ) override;

    protected:
        void applyCursorPosition_( const mt::vec2f & _point );
        ApplicationInterface * getApplication_();

    protected:
        // Every queue draws its storage from tessel::stl_allocator instead of the standard
        // allocator.
        typedef std::vector<std::uint32_t, tessel::stl_allocator<std::uint32_t>> TVectorTypes;
        typedef std::vector<InputKeyEvent, tessel::stl_allocator<InputKeyEvent>> TVectorKeyEvents;
        typedef std::vector<InputMouseButtonEvent, tessel::stl_allocator<InputMouseButtonEvent>> TVectorMouseButtonEvents;
        typedef std::vector<InputMouseMoveEvent, tessel::stl_allocator<InputMouseMoveEvent>> TVectorMouseMoveEvents;
        typedef std::vector<InputMousePositionEvent, tessel::stl_allocator<InputMousePositionEvent>> TVectorMousePositionEvents;
        // Holds raw pointers; add and remove take the same pointer value.
        typedef std::vector<InputMousePositionProvider *, tessel::stl_allocator<InputMousePositionProvider *>> TVectorMousePositionProviders;

        mt::vec2f m_cursorPosition;
        TVectorMousePositionProviders m_mousePositionProviders;

        // A vector of 32-bit values kept next to the per-kind queues, with an Aux twin for update
        // like theirs.
        TVectorTypes m_eventsType;
        TVectorTypes m_eventsTypeAux;

        TVectorKeyEvents m_keyEvents;
        TVectorMouseButtonEvents m_mouseButtonEvents;
        TVectorMouseMoveEvents m_mouseMoveEvents;
        TVectorMousePositionEvents m_mousePositionEvents;

        // The records update walks: the queue is taken aside whole, so handlers that push meanwhile
        // never move a record under the walk.
        TVectorKeyEvents m_keyEventsAux;
        TVectorMouseButtonEvents m_mouseButtonEventsAux;
        TVectorMouseMoveEvents m_mouseMoveEventsAux;
        TVectorMousePositionEvents m_mousePositionEventsAux;

        // Indexed by key code, so a code must be below KEY_COUNT to have a slot.
        std::uint8_t m_keyBuffer[KEY_COUNT];
        std::uint8_t m_mouseBuffer[MOUSE_BUTTON_COUNT];

        ApplicationInterface * m_application;
    };
}
