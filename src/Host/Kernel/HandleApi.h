#pragma once

#include "Host/Types.h"

// Ends any kernel object of the stand-in (file, mapping, thread, event, ...) whatever its kind.
BOOL CloseHandle( HANDLE _handle );
