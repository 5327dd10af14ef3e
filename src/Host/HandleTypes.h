#pragma once

// The platform types that the engine's contracts carry: handles, window procedures and the few
// scalar types they are made of. Interfaces include this and nothing else of the stand-in.

#include <cstdint>

typedef std::uint16_t WORD;
typedef std::uint32_t UINT;
typedef char16_t WCHAR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

typedef void * HANDLE;
typedef struct HINSTANCE__ * HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HWND__ * HWND;
typedef struct HMENU__ * HMENU;
typedef struct HBRUSH__ * HBRUSH;
typedef WORD ATOM;

typedef LRESULT (*WNDPROC)( HWND, UINT, WPARAM, LPARAM );

// A window message; its fields are in Host/Window/WindowTypes.h.
typedef struct tagMSG MSG;
