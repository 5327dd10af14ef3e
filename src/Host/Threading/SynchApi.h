#pragma once

#include "Host/Kernel/HandleApi.h"
#include "Host/Types.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Security descriptors mean nothing here; callers pass null.
struct _SECURITY_ATTRIBUTES;
typedef struct _SECURITY_ATTRIBUTES * LPSECURITY_ATTRIBUTES;

// A recursive lock: the thread that holds it may enter it again, and leaves it as often as it
// entered. The storage holds the lock itself, so a CRITICAL_SECTION must not be copied or moved
// between InitializeCriticalSection and DeleteCriticalSection.
typedef struct _RTL_CRITICAL_SECTION
{
    alignas(16) unsigned char storage[64];
} CRITICAL_SECTION, * LPCRITICAL_SECTION;

void InitializeCriticalSection( LPCRITICAL_SECTION _section );
void DeleteCriticalSection( LPCRITICAL_SECTION _section );
void EnterCriticalSection( LPCRITICAL_SECTION _section );
BOOL TryEnterCriticalSection( LPCRITICAL_SECTION _section );
void LeaveCriticalSection( LPCRITICAL_SECTION _section );

// Auto-reset events: a wait that sees the event signalled clears it again, so one SetEvent
// wakes one wait, and a signal given while nobody waits stays until the next wait.
// Manual-reset and named events are not offered; asking for one fails with
// ERROR_INVALID_PARAMETER.
HANDLE CreateEventA( LPSECURITY_ATTRIBUTES _attributes, BOOL _manualReset, BOOL _initialState, LPCSTR _name );
HANDLE CreateEventW( LPSECURITY_ATTRIBUTES _attributes, BOOL _manualReset, BOOL _initialState, LPCWSTR _name );
BOOL SetEvent( HANDLE _event );

// WAIT_OBJECT_0 once the object is signalled, WAIT_TIMEOUT when _milliseconds ran out first,
// WAIT_FAILED for a handle that cannot be waited for.
DWORD WaitForSingleObject( HANDLE _handle, DWORD _milliseconds );

// Sleep( 0 ) gives up the rest of the time slice.
void Sleep( DWORD _milliseconds );
