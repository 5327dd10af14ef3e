#pragma once

#include "Host/Types.h"

// The library "d3d9.dll" as the run-time loader sees it: the stand-in's Direct3D is linked into
// the program, so loading the library by that name finds these exports instead of a file.

// Whether a library name (as given to the loader, any letter case, with or without ".dll")
// names Direct3D 9.
bool HostDirect3D9IsModuleName( const char * _name );
bool HostDirect3D9IsModuleNameW( const WCHAR * _name );

// The address of an export of the library ("Direct3DCreate9"), or null.
void * HostDirect3D9GetProcAddress( const char * _name );
