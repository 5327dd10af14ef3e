#pragma once

#include "Host/Types.h"

// The handles, records and messages of the platform's user interface, with their original
// meanings; the wParam and lParam of each message are packed as the platform packs them.

typedef struct HICON__ * HICON;
typedef HICON HCURSOR;
typedef struct HKL__ * HKL;
typedef void * HGDIOBJ;

typedef void (*TIMERPROC)( HWND, UINT, UINT_PTR, DWORD );

typedef struct tagMSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;

typedef struct tagWNDCLASSW
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW;

// The record that comes with WM_CREATE; the creation parameter is its first member.
typedef struct tagCREATESTRUCTW
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW;

typedef struct tagMINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO;

#define LOWORD( value ) (static_cast<WORD>(static_cast<std::uintptr_t>(value) & 0xFFFFu))
#define HIWORD( value ) (static_cast<WORD>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFFu))
#define MAKELONG( low, high ) (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16)))
#define MAKEWPARAM( low, high ) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG( low, high ))))
#define MAKELPARAM( low, high ) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG( low, high ))))
#define GET_X_LPARAM( value ) (static_cast<int>(static_cast<short>(LOWORD( value ))))
#define GET_Y_LPARAM( value ) (static_cast<int>(static_cast<short>(HIWORD( value ))))
#define GET_WHEEL_DELTA_WPARAM( value ) (static_cast<short>(HIWORD( value )))
#define MAKEINTRESOURCEW( id ) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))
#define IS_INTRESOURCE( name ) ((reinterpret_cast<ULONG_PTR>(name) >> 16) == 0)

#define WHEEL_DELTA 120

// Messages.
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_SETCURSOR 0x0020u
#define WM_GETMINMAXINFO 0x0024u
#define WM_DISPLAYCHANGE 0x007Eu
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCHAR 0x0106u
#define WM_SYSCOMMAND 0x0112u
#define WM_TIMER 0x0113u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_MBUTTONDOWN 0x0207u
#define WM_MBUTTONUP 0x0208u
#define WM_MOUSEWHEEL 0x020Au
#define WM_USER 0x0400u

// WM_SIZE wParam.
#define SIZE_RESTORED 0u
#define SIZE_MINIMIZED 1u
#define SIZE_MAXIMIZED 2u

// WM_ACTIVATE wParam, low word; the high word is non-zero while the window is minimised.
#define WA_INACTIVE 0u
#define WA_ACTIVE 1u

// WM_SETCURSOR lParam, low word: where the cursor is.
#define HTCLIENT 1

// WM_SYSCOMMAND wParam.
#define SC_CLOSE 0xF060u
#define SC_KEYMENU 0xF100u
#define SC_SCREENSAVE 0xF140u
#define SC_MONITORPOWER 0xF170u

// The buttons and keys held, in the low word of the mouse messages' wParam.
#define MK_LBUTTON 0x0001u
#define MK_RBUTTON 0x0002u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u
#define MK_MBUTTON 0x0010u
