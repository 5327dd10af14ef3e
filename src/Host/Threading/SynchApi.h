#pragma once

#include "Host/Types.h"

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
