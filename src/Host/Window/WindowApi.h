#pragma once

#include "Host/Window/WindowTypes.h"

// Window classes and windows over SDL. A window is an SDL window that OpenGL can draw into; its
// client area is the SDL window, and the frame that its styles ask for is left to the desktop's
// window manager, measured with the platform's metrics at 96 DPI (caption 23 pixels, sizing
// frame 8, fixed frame 3, thin border 1). Headless (SDL's offscreen driver) windows exist but
// show nothing. Windows are top-level only and live on the thread that pumps their messages.

// Class styles.
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_OWNDC 0x0020u

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define WS_EX_TOPMOST 0x00000008u

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// Window longs.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

// SetWindowPos.
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)))
#define SWP_NOACTIVATE 0x0010u
#define SWP_FRAMECHANGED 0x0020u

// System metrics and parameters.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SPI_GETWORKAREA 0x0030u

#define BLACK_BRUSH 4

#define USER_TIMER_MINIMUM 0x0000000Au

#ifndef ERROR_INVALID_WINDOW_HANDLE
#define ERROR_INVALID_WINDOW_HANDLE 1400u
#endif
#ifndef ERROR_CANNOT_FIND_WND_CLASS
#define ERROR_CANNOT_FIND_WND_CLASS 1407u
#endif
#ifndef ERROR_CLASS_ALREADY_EXISTS
#define ERROR_CLASS_ALREADY_EXISTS 1410u
#endif
#ifndef ERROR_CLASS_DOES_NOT_EXIST
#define ERROR_CLASS_DOES_NOT_EXIST 1411u
#endif
#ifndef ERROR_CLASS_HAS_WINDOWS
#define ERROR_CLASS_HAS_WINDOWS 1412u
#endif
#ifndef ERROR_INVALID_INDEX
#define ERROR_INVALID_INDEX 1413u
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u
#endif

// Class names compare without regard to ASCII letter case, as the platform's do. A class may
// ask for extra bytes per window (cbWndExtra), which the window longs at indices 0 and up reach.
ATOM RegisterClassW( const WNDCLASSW * _wndClass );
BOOL UnregisterClassW( LPCWSTR _className, HINSTANCE _instance );

// Sends WM_CREATE (a result of -1 fails the creation) and then WM_SIZE; WS_VISIBLE shows and
// activates the window. Width and height are the window's outer size, frame included.
HWND CreateWindowExW( DWORD _exStyle, LPCWSTR _className, LPCWSTR _windowName, DWORD _style, int _x, int _y, int _width, int _height, HWND _parent, HMENU _menu, HINSTANCE _instance, LPVOID _param );

// Deactivates the window when it is active, sends WM_DESTROY, and drops its pending messages and
// timers.
BOOL DestroyWindow( HWND _window );

// Minimises the window; it is not destroyed.
BOOL CloseWindow( HWND _window );

LONG GetWindowLongW( HWND _window, int _index );
LONG SetWindowLongW( HWND _window, int _index, LONG _newLong );

// The pointer-sized slots: the user data keeps a whole pointer.
LONG_PTR GetWindowLongPtrW( HWND _window, int _index );
LONG_PTR SetWindowLongPtrW( HWND _window, int _index, LONG_PTR _newLong );

// Sends WM_SIZE on a change of state, and WM_ACTIVATE as the window gains or loses activation.
// The commands offered: SW_HIDE, SW_SHOWNORMAL, SW_SHOW, SW_MINIMIZE, SW_RESTORE.
BOOL ShowWindow( HWND _window, int _command );

// Applies the window's current styles, then moves and sizes it (outer size) as asked; sends
// WM_GETMINMAXINFO and WM_SIZE when the size changes, and activates it unless SWP_NOACTIVATE.
// HWND_TOPMOST and HWND_NOTOPMOST put it into and out of the topmost group.
BOOL SetWindowPos( HWND _window, HWND _insertAfter, int _x, int _y, int _cx, int _cy, UINT _flags );

BOOL GetClientRect( HWND _window, RECT * _rect );
BOOL ClientToScreen( HWND _window, POINT * _point );
BOOL ScreenToClient( HWND _window, POINT * _point );

// Enlarges a client rectangle to the window rectangle of the style.
BOOL AdjustWindowRect( RECT * _rect, DWORD _style, BOOL _menu );

HWND GetForegroundWindow();

// A top-level window of this process with that class (letter case aside) and that title (exact);
// null matches any. Windows of other processes are never found: the desktop does not name them.
HWND FindWindowW( LPCWSTR _className, LPCWSTR _windowName );
BOOL SetForegroundWindow( HWND _window );
HWND SetFocus( HWND _window );

// WM_PAINT comes when the window is invalid: UpdateWindow sends it at once, the message pump
// hands it out when nothing else waits; the default procedure validates the window.
BOOL InvalidateRect( HWND _window, const RECT * _rect, BOOL _erase );
BOOL UpdateWindow( HWND _window );

// Window timers: WM_TIMER with the identifier in wParam, handed out by the message pump when
// nothing else waits, at most one pending per timer. Periods below USER_TIMER_MINIMUM are
// raised to it. Timer procedures and timers without a window are not offered.
UINT_PTR SetTimer( HWND _window, UINT_PTR _idEvent, UINT _elapse, TIMERPROC _timerFunc );
BOOL KillTimer( HWND _window, UINT_PTR _idEvent );

// The primary display of SDL: its size, and its usable bounds as the work area.
int GetSystemMetrics( int _index );
BOOL SystemParametersInfoW( UINT _action, UINT _param, LPVOID _data, UINT _winIni );

HGDIOBJ GetStockObject( int _object );

// The program carries no resources here: no icon is found, and a class without one gets the
// desktop's default.
HICON LoadIconW( HINSTANCE _instance, LPCWSTR _iconName );
