#pragma once

#include "Host/Window/WindowTypes.h"

// What the stand-in knows of the keyboard and the mouse, learnt from the SDL events it turns
// into messages (SDL's own state does not see events that were pushed into its queue).
// Two key tables, indexed by virtual-key code, bit 0x80 down and bit 0x01 toggled:
// - the message table, as of the last key or button message taken from the queue (what the
//   window procedure handling that message should see);
// - the current table, as of the last event read from SDL.
class HostInputState
{
public:
    static HostInputState & get();

public:
    // A key or button message was taken from the queue.
    void takeMessage( UINT _message, WPARAM _wParam, LPARAM _lParam );
    const BYTE * getMessageKeys() const;

    // A key or button message was made from an SDL event.
    void readMessage( UINT _message, WPARAM _wParam, LPARAM _lParam );
    bool isCurrentKeyDown( UINT _virtualKey ) const;

    // MK_ flags of the buttons and keys held now.
    WPARAM getMouseKeyFlags() const;

    void setCursor( int _x, int _y );
    POINT getCursor();

    // The window that the cursor is over, null when it is over none of ours.
    void setHover( HWND _window );
    HWND getHover() const;

    void forgetWindow( HWND _window );

private:
    HostInputState();

    static void apply_( BYTE * _keys, UINT _message, WPARAM _wParam, LPARAM _lParam );
    static void setKey_( BYTE * _keys, UINT _virtualKey, bool _down );

private:
    BYTE m_messageKeys[256];
    BYTE m_currentKeys[256];

    POINT m_cursor;
    bool m_cursorKnown;

    HWND m_hover;
};
