/*
 * Keeps the keyboard and mouse state that the message layer reports to it. One process-wide
 * instance, reached through get(), holds two 256-entry key tables, the last cursor position and
 * the hover window. Both tables change only through apply_, which turns key and mouse-button
 * messages into down and toggle bits and keeps the plain Shift, Ctrl and Alt codes in step with
 * their sided codes. takeMessage feeds the message table and readMessage feeds the current table,
 * so either table can lag the other.
 */
#include "Host/Window/HostInputState.h"
#include "Host/Window/KeyboardApi.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace
{
    // The scan code of the right Shift key; the platform tells the two Shift keys apart by it.
    const UINT s_rightShiftScanCode = 0x36;

    bool s_isExtended( LPARAM _lParam )
    {
        return (static_cast<DWORD>(_lParam) & (1u << 24)) != 0;
    }

    UINT s_scanCode( LPARAM _lParam )
    {
        return (static_cast<DWORD>(_lParam) >> 16) & 0xFFu;
    }
}

HostInputState & HostInputState::get()
{
    // A function-local static built on the first call; the constructor is private, so this is the
    // only instance.
    static HostInputState state;
    return state;
}

HostInputState::HostInputState()
    : m_cursor{0, 0}
    , m_cursorKnown( false )
    , m_hover( nullptr )
{
    std::memset( m_messageKeys, 0, sizeof( m_messageKeys ) );
    std::memset( m_currentKeys, 0, sizeof( m_currentKeys ) );
}

void HostInputState::setKey_( BYTE * _keys, UINT _virtualKey, bool _down )
{
    // Codes past 0xFF have no entry in the 256-byte tables, so they are dropped.
    if( _virtualKey > 0xFF )
    {
        return;
    }

    BYTE & key = _keys[_virtualKey];

    if( _down == true )
    {
        // Each press flips the toggle, as Caps Lock shows.
        if( (key & 0x80) == 0 )
        {
            // Only a press that finds the key up flips its toggle, so auto-repeat does not. Caps
            // Lock at 0x00 goes to 0x81 on the first press, stays at 0x81 while repeating, falls
            // to 0x01 on release and becomes 0x80 on the next press.
            key ^= 0x01;
        }

        key |= 0x80;
    }
    else
    {
        // A release clears only the down bit and keeps the toggle.
        key &= static_cast<BYTE>(~0x80);
    }
}

void HostInputState::takeMessage( UINT _message, WPARAM _wParam, LPARAM _lParam )
{
    HostInputState::apply_( m_messageKeys, _message, _wParam, _lParam );
}

void HostInputState::readMessage( UINT _message, WPARAM _wParam, LPARAM _lParam )
{
    HostInputState::apply_( m_currentKeys, _message, _wParam, _lParam );
}

void HostInputState::apply_( BYTE * _keys, UINT _message, WPARAM _wParam, LPARAM _lParam )
{
    switch( _message )
    {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        {
            bool down = _message == WM_KEYDOWN || _message == WM_SYSKEYDOWN;
            UINT virtualKey = static_cast<UINT>(_wParam);

            HostInputState::setKey_( _keys, virtualKey, down );

            // The sided keys keep their own entries; the plain one is down while either is.
            UINT left = 0;
            UINT right = 0;
            bool isRight = false;

            switch( virtualKey )
            {
            case VK_SHIFT:
                left = VK_LSHIFT;
                right = VK_RSHIFT;
                // The two Shift keys differ only in scan code, read from bits 16 to 23 of lParam.
                // Ctrl and Alt are told apart by the extended flag in bit 24 instead.
                isRight = s_scanCode( _lParam ) == s_rightShiftScanCode;
                break;
            case VK_CONTROL:
                left = VK_LCONTROL;
                right = VK_RCONTROL;
                isRight = s_isExtended( _lParam );
                break;
            case VK_MENU:
                left = VK_LMENU;
                right = VK_RMENU;
                isRight = s_isExtended( _lParam );
                break;
            default:
                // Other keys have no sided codes, so the step below is skipped.
                return;
            }

            HostInputState::setKey_( _keys, isRight == true ? right : left, down );

            // Releasing one side while the other is held sets the plain code down again. With both
            // Shifts down, releasing the left one leaves VK_SHIFT at 0x80, because VK_RSHIFT is
            // still down.
            if( down == false && ((_keys[left] | _keys[right]) & 0x80) != 0 )
            {
                _keys[virtualKey] |= 0x80;
            }
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        HostInputState::setKey_( _keys, VK_LBUTTON, _message == WM_LBUTTONDOWN );
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        HostInputState::setKey_( _keys, VK_RBUTTON, _message == WM_RBUTTONDOWN );
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HostInputState::setKey_( _keys, VK_MBUTTON, _message == WM_MBUTTONDOWN );
        break;
    default:
        break;
    }
}

const BYTE * HostInputState::getMessageKeys() const
{
    return m_messageKeys;
}

bool HostInputState::isCurrentKeyDown( UINT _virtualKey ) const
{
    if( _virtualKey > 0xFF )
    {
        return false;
    }

    return (m_currentKeys[_virtualKey] & 0x80) != 0;
}

WPARAM HostInputState::getMouseKeyFlags() const
{
    WPARAM flags = 0;

    // Reads the current table, not the message table.
    if( this->isCurrentKeyDown( VK_LBUTTON ) == true )
    {
        flags |= MK_LBUTTON;
    }

    if( this->isCurrentKeyDown( VK_RBUTTON ) == true )
    {
        flags |= MK_RBUTTON;
    }

    if( this->isCurrentKeyDown( VK_MBUTTON ) == true )
    {
        flags |= MK_MBUTTON;
    }

    if( this->isCurrentKeyDown( VK_SHIFT ) == true )
    {
        flags |= MK_SHIFT;
    }

    if( this->isCurrentKeyDown( VK_CONTROL ) == true )
    {
        flags |= MK_CONTROL;
    }

    return flags;
}

void HostInputState::setCursor( int _x, int _y )
{
    m_cursor.x = _x;
    m_cursor.y = _y;
    m_cursorKnown = true;
}

POINT HostInputState::getCursor()
{
    // Until an event tells where the cursor is, ask the desktop once.
    if( m_cursorKnown == false && SDL_WasInit( SDL_INIT_VIDEO ) != 0 )
    {
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState( &x, &y );

        this->setCursor( x, y );
    }

    // Without SDL video the answer is {0, 0} and the position stays unknown, so a later call asks
    // SDL again.
    return m_cursor;
}

void HostInputState::setHover( HWND _window )
{
    m_hover = _window;
}

HWND HostInputState::getHover() const
{
    return m_hover;
}

void HostInputState::forgetWindow( HWND _window )
{
    // The hover is cleared only when it is this window; any other hover window is kept.
    if( m_hover == _window )
    {
        m_hover = nullptr;
    }
}
