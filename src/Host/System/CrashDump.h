#pragma once

#include "Host/Types.h"

// Crashes as the platform's unhandled exceptions. SetUnhandledExceptionFilter catches SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT on an alternate stack and hands the filter the signal as an
// exception: the code is the signal number, the flags its si_code, the address the faulting
// address, and the context the signal's ucontext_t. EXCEPTION_EXECUTE_HANDLER ends the process
// at once with the status 128 + the signal number; EXCEPTION_CONTINUE_SEARCH lets the signal's
// default action run (a core dump, where the system keeps them). A filter runs in a signal
// handler: it may only make async-signal-safe calls, such as HostWriteCrashDump.

#define SEM_FAILCRITICALERRORS 0x0001u
#define SEM_NOGPFAULTERRORBOX 0x0002u

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0

typedef struct _EXCEPTION_RECORD
{
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    LPVOID ExceptionAddress;
} EXCEPTION_RECORD;

typedef struct _EXCEPTION_POINTERS
{
    EXCEPTION_RECORD * ExceptionRecord;
    LPVOID ContextRecord;
} EXCEPTION_POINTERS;

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)( EXCEPTION_POINTERS * _pointers );

// No dialog is ever shown here; the mode is kept and answered back.
UINT SetErrorMode( UINT _mode );

// Answers the previous filter; null removes the handlers.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter( LPTOP_LEVEL_EXCEPTION_FILTER _filter );

// Writes the dump of the crash into the file _path (UTF-8), replacing it, with async-signal-safe
// calls only. The dump is text, one fact per line:
//   Dovaline crash dump 1
//   signal 11 SIGSEGV
//   code 1
//   address 0x0000000000000010
//   process <pid>
//   thread <tid>
//   registers
//   rip 0x... (one line per general register)
//   backtrace
//   <one line per frame, innermost first>
//   end
BOOL HostWriteCrashDump( const char * _path, const EXCEPTION_POINTERS * _pointers );
