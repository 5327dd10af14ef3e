/*
 * Writes one file inside a file group's folder through a Windows handle. open joins folder and
 * relative path and creates the file, write hands each block straight to the handle, and flush
 * asks the platform to commit what it holds. The handle is closed on the next open or on
 * destruction. setServiceProvider must come before open, because the join, the file creation and
 * every error log go through the provider.
 */
#include "System/Win32FileGroup/Win32FileOutputStream.h"
#include "System/Win32FileGroup/Win32FilePath.h"

#include "Kernel/Log/Logger.h"

#include "Host/Files/FileApi.h"
#include "Host/Kernel/HandleApi.h"

namespace Tavik
{
    Win32FileOutputStream::Win32FileOutputStream()
        : m_serviceProvider( nullptr )
        , m_handle( INVALID_HANDLE_VALUE )
    {
    }

    Win32FileOutputStream::~Win32FileOutputStream()
    {
        this->close_();
    }

    void Win32FileOutputStream::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    void Win32FileOutputStream::close_()
    {
        if( m_handle != INVALID_HANDLE_VALUE )
        {
            ::CloseHandle( m_handle );
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

    bool Win32FileOutputStream::open( const tessel::const_string & _folder, const tessel::const_string & _path )
    {
        // Reopening the same stream drops the earlier file first, so the stream holds at most one
        // handle.
        this->close_();

        // Receives the joined platform path; the stream keeps no copy of it once open returns.
        WCHAR filePath[MAX_PATH];
        // CREATE_ALWAYS creates the file or empties an existing one; other handles may still read
        // and write it meanwhile.
        m_handle = Helper::createFileGroupFile( m_serviceProvider, "Win32OutputStream::open", _folder, _path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS, filePath );

        if( m_handle == INVALID_HANDLE_VALUE )
        {
            return false;
        }

        return true;
    }

    bool Win32FileOutputStream::write( const void * _data, std::uint32_t _size )
    {
        DWORD written = 0;
        BOOL result = ::WriteFile( m_handle, _data, _size, &written, nullptr );

        // A short write (a full disk) loses data just as a failed one does.
        if( result == FALSE || written != _size )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32OutputStream::write invalid %d"
                , static_cast<int>(_size)
                );

            return false;
        }

        return true;
    }

    bool Win32FileOutputStream::flush()
    {
        return ::FlushFileBuffers( m_handle ) != FALSE;
    }
}
