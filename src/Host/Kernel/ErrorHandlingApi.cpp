/*
 * Keeps a per-thread last error code and maps errno values from the POSIX calls onto the
 * platform's codes.
 */
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>

namespace
{
    // thread_local, so one thread's failure never changes what another thread's GetLastError
    // returns.
    thread_local DWORD s_lastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return s_lastError;
}

void SetLastError( DWORD _error )
{
    s_lastError = _error;
}

DWORD HostErrorFromErrno( int _errno )
{
    switch( _errno )
    {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_INSUFFICIENT_BUFFER;
    // Unlisted values keep the errno under bit 29, above every code defined here: 28 becomes
    // 0x2000001C.
    default: return 0x20000000u | static_cast<DWORD>(_errno);
    }
}
