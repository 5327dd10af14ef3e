/*
 * Routes WaitForSingleObject to the wait method of the waitable object the handle names, failing
 * with ERROR_INVALID_HANDLE when the cast yields null.
 */
#include "Host/Threading/HostWaitable.h"

#include "Host/Kernel/LastError.h"

DWORD WaitForSingleObject( HANDLE _handle, DWORD _milliseconds )
{
    HostWaitable * waitable = HostHandle::cast<HostWaitable>( _handle );
    if( waitable == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return WAIT_FAILED;
    }

    return waitable->wait( _milliseconds );
}
