#pragma once

#include "Host/Types.h"

// The console of the platform, as the console logger uses it. A Linux process always has the
// standard streams of whoever started it, so it counts as attached to its parent's console; a
// console of its own cannot be opened. Text attributes become terminal colours, written to
// standard output only when it is a terminal.

typedef std::int16_t SHORT;

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))

#define ATTACH_PARENT_PROCESS (static_cast<DWORD>(-1))

#define FOREGROUND_BLUE 0x0001
#define FOREGROUND_GREEN 0x0002
#define FOREGROUND_RED 0x0004
#define FOREGROUND_INTENSITY 0x0008

typedef struct _COORD
{
    SHORT X;
    SHORT Y;
} COORD;

typedef struct _SMALL_RECT
{
    SHORT Left;
    SHORT Top;
    SHORT Right;
    SHORT Bottom;
} SMALL_RECT;

typedef struct _CONSOLE_SCREEN_BUFFER_INFO
{
    COORD dwSize;
    COORD dwCursorPosition;
    WORD wAttributes;
    SMALL_RECT srWindow;
    COORD dwMaximumWindowSize;
} CONSOLE_SCREEN_BUFFER_INFO;

HANDLE GetStdHandle( DWORD _stdHandle );

BOOL AttachConsole( DWORD _processId );
BOOL AllocConsole();
BOOL FreeConsole();

// Fails for a handle that is not an open standard output or error stream.
BOOL GetConsoleScreenBufferInfo( HANDLE _console, CONSOLE_SCREEN_BUFFER_INFO * _info );
BOOL SetConsoleScreenBufferSize( HANDLE _console, COORD _size );
BOOL SetConsoleTextAttribute( HANDLE _console, WORD _attributes );

// The ANSI sequence that selects the attribute's foreground colour; the plain white of a fresh
// console (red, green and blue, no intensity) resets the terminal's own colours.
const char * HostConsoleColourSequence( WORD _attributes );
