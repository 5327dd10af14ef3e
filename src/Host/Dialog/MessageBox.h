#pragma once

#include "Host/Types.h"

// Message boxes of the platform. Where a display exists they are SDL message boxes and block the
// calling thread until answered. Headless (SDL_VIDEODRIVER "offscreen" or "dummy", or neither
// DISPLAY nor WAYLAND_DISPLAY set) the title and text go to standard error and the box answers
// its default button at once: nothing ever waits for a person in a test run.

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_DEFBUTTON2 0x00000100u

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

int MessageBoxA( HWND _owner, LPCSTR _text, LPCSTR _caption, UINT _type );

// True when boxes print to standard error instead of showing.
bool HostMessageBoxHeadless();
