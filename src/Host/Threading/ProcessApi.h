#pragma once

#include "Host/Types.h"

// The calling process and thread as the platform names them, and the processors they may run
// on. The pseudo handles need no closing. Masks hold one bit per processor, the first 64 only.

HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
DWORD GetCurrentProcessId();

BOOL GetProcessAffinityMask( HANDLE _process, ULONG_PTR * _processMask, ULONG_PTR * _systemMask );

// Pins the calling thread (only the pseudo handle of GetCurrentThread is offered) and answers
// its previous mask, or 0 on failure.
ULONG_PTR SetThreadAffinityMask( HANDLE _thread, ULONG_PTR _mask );
