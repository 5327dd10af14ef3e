#pragma once

#include "Host/Window/WindowTypes.h"

// Keys as the platform names them: virtual-key codes, set-1 scan codes, and the characters of
// the US keyboard layout, the one layout the stand-in offers. The numeric keypad gives its
// digits (Num Lock taken as on).

#define VK_LBUTTON 0x01u
#define VK_RBUTTON 0x02u
#define VK_MBUTTON 0x04u
#define VK_BACK 0x08u
#define VK_TAB 0x09u
#define VK_RETURN 0x0Du
#define VK_SHIFT 0x10u
#define VK_CONTROL 0x11u
#define VK_MENU 0x12u
#define VK_PAUSE 0x13u
#define VK_CAPITAL 0x14u
#define VK_ESCAPE 0x1Bu
#define VK_SPACE 0x20u
#define VK_PRIOR 0x21u
#define VK_NEXT 0x22u
#define VK_END 0x23u
#define VK_HOME 0x24u
#define VK_LEFT 0x25u
#define VK_UP 0x26u
#define VK_RIGHT 0x27u
#define VK_DOWN 0x28u
#define VK_SNAPSHOT 0x2Cu
#define VK_INSERT 0x2Du
#define VK_DELETE 0x2Eu
// '0' to '9' and 'A' to 'Z' are their own codes.
#define VK_LWIN 0x5Bu
#define VK_RWIN 0x5Cu
#define VK_APPS 0x5Du
#define VK_NUMPAD0 0x60u
#define VK_NUMPAD1 0x61u
#define VK_NUMPAD2 0x62u
#define VK_NUMPAD3 0x63u
#define VK_NUMPAD4 0x64u
#define VK_NUMPAD5 0x65u
#define VK_NUMPAD6 0x66u
#define VK_NUMPAD7 0x67u
#define VK_NUMPAD8 0x68u
#define VK_NUMPAD9 0x69u
#define VK_MULTIPLY 0x6Au
#define VK_ADD 0x6Bu
#define VK_SUBTRACT 0x6Du
#define VK_DECIMAL 0x6Eu
#define VK_DIVIDE 0x6Fu
#define VK_F1 0x70u
#define VK_F2 0x71u
#define VK_F3 0x72u
#define VK_F4 0x73u
#define VK_F5 0x74u
#define VK_F6 0x75u
#define VK_F7 0x76u
#define VK_F8 0x77u
#define VK_F9 0x78u
#define VK_F10 0x79u
#define VK_F11 0x7Au
#define VK_F12 0x7Bu
#define VK_F13 0x7Cu
#define VK_F14 0x7Du
#define VK_F15 0x7Eu
#define VK_F16 0x7Fu
#define VK_F17 0x80u
#define VK_F18 0x81u
#define VK_F19 0x82u
#define VK_F20 0x83u
#define VK_F21 0x84u
#define VK_F22 0x85u
#define VK_F23 0x86u
#define VK_F24 0x87u
#define VK_NUMLOCK 0x90u
#define VK_SCROLL 0x91u
#define VK_LSHIFT 0xA0u
#define VK_RSHIFT 0xA1u
#define VK_LCONTROL 0xA2u
#define VK_RCONTROL 0xA3u
#define VK_LMENU 0xA4u
#define VK_RMENU 0xA5u
#define VK_OEM_1 0xBAu
#define VK_OEM_PLUS 0xBBu
#define VK_OEM_COMMA 0xBCu
#define VK_OEM_MINUS 0xBDu
#define VK_OEM_PERIOD 0xBEu
#define VK_OEM_2 0xBFu
#define VK_OEM_3 0xC0u
#define VK_OEM_4 0xDBu
#define VK_OEM_5 0xDCu
#define VK_OEM_6 0xDDu
#define VK_OEM_7 0xDEu
#define VK_OEM_102 0xE2u

#define MAPVK_VK_TO_VSC 0u

// The one layout: US English.
HKL GetKeyboardLayout( DWORD _threadId );

// Only MAPVK_VK_TO_VSC is offered; 0 for a key without a scan code.
UINT MapVirtualKeyExW( UINT _code, UINT _mapType, HKL _layout );

// The 256 key states as of the last key or mouse-button message taken from the queue.
BOOL GetKeyboardState( BYTE * _keyState );

// The character the key gives in the layout with that key state (Shift, Caps Lock and Ctrl
// taken into account): 1 with the character in the buffer, 0 when it gives none. The layout
// has no dead keys.
int ToUnicodeEx( UINT _virtualKey, UINT _scanCode, const BYTE * _keyState, LPWSTR _buffer, int _bufferSize, UINT _flags, HKL _layout );

// Bit 0x8000 set while the key or mouse button is down now.
SHORT GetAsyncKeyState( int _virtualKey );
