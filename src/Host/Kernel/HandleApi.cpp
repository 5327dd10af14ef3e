/*
 * Closes any handle by deleting its HostHandle, whose virtual destructor releases that kind's
 * resource.
 */
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/HostHandle.h"
#include "Host/Kernel/ErrorHandlingApi.h"

BOOL CloseHandle( HANDLE _handle )
{
    HostHandle * handle = HostHandle::cast<HostHandle>( _handle );
    if( handle == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return FALSE;
    }

    delete handle;

    return TRUE;
}
