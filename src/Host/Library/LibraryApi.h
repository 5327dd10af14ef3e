#pragma once

#include "Host/Types.h"

// Dynamic libraries over dlopen.
//
// A name without a folder is looked for in the program's folder as given, then as "lib" + name
// + ".so", then as name + ".so"; a name with a folder tries the same three forms in that folder.
// The system libraries the engine asks for by name ("user32.dll" with SetProcessDPIAware,
// "kernel32.dll" with AttachConsole) are built in: they load, and answer those functions.

typedef INT_PTR (*FARPROC)();

#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193u
#endif

HMODULE LoadLibraryW( LPCWSTR _libFileName );
FARPROC GetProcAddress( HMODULE _module, LPCSTR _procName );
BOOL FreeLibrary( HMODULE _libModule );

// Only the program's own path is offered (a null module); the answer counts the characters
// without the terminator, or is the buffer's size with a cut text when the path does not fit.
DWORD GetModuleFileNameW( HMODULE _module, LPWSTR _fileName, DWORD _size );
