#pragma once

#include "Host/Threading/HostWaitable.h"

// Auto-reset events: a wait that sees the event signalled clears it again, so one SetEvent
// wakes one wait, and a signal given while nobody waits stays until the next wait.
// Manual-reset and named events are not offered; asking for one fails with
// ERROR_INVALID_PARAMETER.
HANDLE CreateEventA( LPSECURITY_ATTRIBUTES _attributes, BOOL _manualReset, BOOL _initialState, LPCSTR _name );
HANDLE CreateEventW( LPSECURITY_ATTRIBUTES _attributes, BOOL _manualReset, BOOL _initialState, LPCWSTR _name );
BOOL SetEvent( HANDLE _event );
