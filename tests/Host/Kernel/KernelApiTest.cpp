// The last-error value: per thread, set by the calls that fail, and POSIX errors mapped to the
// codes callers compare with; closing what is no handle.

#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Kernel/HandleApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace
{
    TEST( KernelApiTest, PosixErrorsMapToTheCodesCallersCompareWith )
    {
        const struct
        {
            int error;
            DWORD code;
        } cases[] = {
            {0, ERROR_SUCCESS},
            {ENOENT, ERROR_FILE_NOT_FOUND},
            {ENOTDIR, ERROR_PATH_NOT_FOUND},
            {EACCES, ERROR_ACCESS_DENIED},
            {EPERM, ERROR_ACCESS_DENIED},
            {EROFS, ERROR_ACCESS_DENIED},
            {EBADF, ERROR_INVALID_HANDLE},
            {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
            {EEXIST, ERROR_ALREADY_EXISTS},
            {EINVAL, ERROR_INVALID_PARAMETER},
            {ENAMETOOLONG, ERROR_INSUFFICIENT_BUFFER},
        };

        for( const auto & c : cases )
        {
            EXPECT_EQ( c.code, HostErrorFromErrno( c.error ) ) << c.error;
        }

        // Any other error keeps its number, marked so that it never reads as a known code.
        EXPECT_EQ( 0x20000000u | static_cast<DWORD>(ENOSPC), HostErrorFromErrno( ENOSPC ) );
    }

    TEST( KernelApiTest, TheLastErrorIsEachThreadsOwn )
    {
        SetLastError( ERROR_FILE_NOT_FOUND );

        DWORD seen = 0xFFFFFFFFu;
        std::thread other( [&seen]()
        {
            seen = GetLastError();
            SetLastError( ERROR_ACCESS_DENIED );
        } );
        other.join();

        EXPECT_EQ( ERROR_SUCCESS, seen );
        EXPECT_EQ( ERROR_FILE_NOT_FOUND, GetLastError() );
        SetLastError( ERROR_SUCCESS );
    }

    TEST( KernelApiTest, ClosingNoHandleFailsWithInvalidHandle )
    {
        SetLastError( ERROR_SUCCESS );
        EXPECT_FALSE( CloseHandle( nullptr ) );
        EXPECT_EQ( ERROR_INVALID_HANDLE, GetLastError() );
    }
}
