#pragma once

#include "Host/Threading/SynchApi.h"

#include <cstdint>

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

typedef unsigned (*HostThreadProc)(void * _argument);

// Starts a thread running _proc(_argument) and returns its handle, or 0 with the error in
// errno and GetLastError. Waiting on the handle waits for the thread to end; closing it leaves
// the thread running. Only the default stack size (0) and an immediate start (flags 0) are
// offered. _threadId, when given, receives the new thread's id.
std::uintptr_t _beginthreadex( void * _security, unsigned _stackSize, HostThreadProc _proc, void * _argument, unsigned _flags, unsigned * _threadId );

// Maps the priority onto the thread's nice value relative to the process. Lowering always
// works; raising above the process's own priority needs a right the process may not have, and
// is then quietly left undone, as the priority is only a hint here.
BOOL SetThreadPriority( HANDLE _thread, int _priority );

DWORD GetCurrentThreadId();

