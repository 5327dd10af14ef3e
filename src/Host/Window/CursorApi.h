#pragma once

#include "Host/Window/WindowTypes.h"

// The mouse cursor: its shape, over SDL's cursors, and its position on the screen, as the
// window messages have reported it.

#define IDC_ARROW MAKEINTRESOURCEW( 32512 )
#define IDC_UPARROW MAKEINTRESOURCEW( 32516 )
#define IDC_HAND MAKEINTRESOURCEW( 32649 )
#define IDC_HELP MAKEINTRESOURCEW( 32651 )

#ifndef ERROR_INVALID_CURSOR_HANDLE
#define ERROR_INVALID_CURSOR_HANDLE 1402u
#endif

// The system's cursors (null instance, one of the IDC_ names); each name gives one shared
// handle. SDL has no up-arrow or help cursor: those show the arrow.
HCURSOR LoadCursorW( HINSTANCE _instance, LPCWSTR _cursorName );

// A cursor from a cursor file (.cur) with uncompressed images of 1, 4, 8, 24 or 32 bits; the
// image nearest 32 x 32 pixels is taken, with its hot spot. Animated cursors and images stored
// as PNG are not offered (ERROR_INVALID_DATA). A cursor that loads leaves the last error 0.
HCURSOR LoadCursorFromFileW( LPCWSTR _fileName );

// Frees a cursor loaded from a file; FALSE for a system cursor or an unknown handle.
BOOL DestroyCursor( HCURSOR _cursor );

// Shows the cursor over the windows, or hides it for null; answers the previous one.
HCURSOR SetCursor( HCURSOR _cursor );

BOOL GetCursorPos( POINT * _point );
BOOL SetCursorPos( int _x, int _y );

// The window whose client area is under the point, when the cursor is over it; null otherwise.
HWND WindowFromPoint( POINT _point );
