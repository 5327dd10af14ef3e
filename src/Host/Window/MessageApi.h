#pragma once

#include "Host/Window/WindowTypes.h"

// The message queue of the thread that runs the windows (the stand-in keeps one, for the main
// thread). PeekMessageW first turns the SDL events that wait into window messages:
// - keys: WM_KEYDOWN / WM_KEYUP with the virtual-key code in wParam, or WM_SYSKEYDOWN /
//   WM_SYSKEYUP for F10 and for keys with Alt held (not with Ctrl); lParam holds the repeat
//   count 1, the scan code in bits 16-23, the extended-key flag in bit 24, Alt held in bit 29,
//   the previous state in bit 30 and the transition (up) in bit 31;
// - mouse: WM_MOUSEMOVE (a move waiting last in the queue for the same window is replaced, as
//   the platform does), WM_LBUTTONDOWN and the other buttons, with the client position in
//   lParam and the MK_ flags in wParam; WM_MOUSEWHEEL with the delta (120 per step) in the
//   high word of wParam and the screen position in lParam. WM_SETCURSOR is sent to the window
//   as each mouse message is taken out;
// - the window: focus gained or lost sends WM_ACTIVATE, minimising, maximising, restoring and
//   resizing send WM_SIZE, exposure invalidates it, the close box posts WM_SYSCOMMAND SC_CLOSE;
// - a display change sends WM_DISPLAYCHANGE to every window.
// Posted messages come first, then WM_QUIT, then WM_PAINT, then WM_TIMER.

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

BOOL PeekMessageW( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg );

// Posts WM_SYSCHAR, to be taken next, for a WM_SYSKEYDOWN whose key gives a character, so that
// the default procedure can turn Alt+key into WM_SYSCOMMAND SC_KEYMENU.
BOOL TranslateMessage( const MSG * _msg );

LRESULT DispatchMessageW( const MSG * _msg );
LRESULT SendMessageW( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam );

// WM_QUIT with the code in wParam, once the posted messages are taken.
void PostQuitMessage( int _exitCode );

// The default procedure: WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE;
// Alt+F4 (WM_SYSKEYDOWN) sends WM_SYSCOMMAND SC_CLOSE; WM_SYSCHAR with Alt sends WM_SYSCOMMAND
// SC_KEYMENU with the character in lParam; WM_PAINT validates the window; WM_ACTIVATE gives an
// activated window the focus; WM_SETCURSOR over the client area sets the class's cursor.
LRESULT DefWindowProcW( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam );
