/*
 * Shows a whole file as read-only memory and hands out memory streams over parts of it. open opens
 * the file, creates a read-only mapping of its full size, maps one view of all of it and records
 * the length. Streams from createFileStream are pointed by openFileStream at an offset and size
 * within that view. close_ releases the view, the mapping and the file handle in that order, and
 * every stream or pointer given out refers into the view that close_ unmaps.
 */
#include "System/Win32FileGroup/Win32FileMapped.h"
#include "System/Win32FileGroup/Win32FilePath.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"

#include "Host/Files/FileApi.h"
#include "Host/Files/FileMapping.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

namespace Tavik
{
    Win32FileMapped::Win32FileMapped()
        : m_serviceProvider( nullptr )
        , m_handle( INVALID_HANDLE_VALUE )
        , m_mapping( nullptr )
        , m_view( nullptr )
        , m_viewSize( 0 )
    {
    }

    Win32FileMapped::~Win32FileMapped()
    {
        this->close_();
    }

    void Win32FileMapped::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    void Win32FileMapped::close_()
    {
        // The view is unmapped before the mapping and file handles are closed; a failed unmap is
        // only logged, and the pointer is cleared anyway.
        if( m_view != nullptr )
        {
            if( ::UnmapViewOfFile( m_view ) == FALSE )
            {
                LOGGER_ERROR( m_serviceProvider )("Win32MappedFileInputStream invalid UnmapViewOfFile %p error %d"
                    , m_view
                    , static_cast<int>(::GetLastError())
                    );
            }

            m_view = nullptr;
            m_viewSize = 0;
        }

        if( m_mapping != nullptr )
        {
            ::CloseHandle( m_mapping );
            m_mapping = nullptr;
        }

        if( m_handle != INVALID_HANDLE_VALUE )
        {
            ::CloseHandle( m_handle );
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

    bool Win32FileMapped::open( const tessel::const_string & _folder, const tessel::const_string & _path )
    {
        // Reopening first releases any earlier file, which also invalidates memory handed out from
        // the old view.
        this->close_();

        WCHAR filePath[MAX_PATH];
        m_handle = Helper::createFileGroupFile( m_serviceProvider, "Win32MappedInputStream::open", _folder, _path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, filePath );

        if( m_handle == INVALID_HANDLE_VALUE )
        {
            return false;
        }

        // Streams over the view hold 32-bit ranges; a larger file cannot be shown whole.
        DWORD sizeHigh = 0;
        DWORD fileSize = ::GetFileSize( m_handle, &sizeHigh );

        // Zero maximum sizes map the file at its current size; mapping a zero-length file is not
        // allowed, so an empty file fails here too.
        m_mapping = sizeHigh == 0 ? ::CreateFileMappingW( m_handle, nullptr, PAGE_READONLY, 0, 0, nullptr ) : nullptr;

        if( m_mapping == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32MappedInputStream::open invalid create file mapping %s error %d"
                , Helper::logPath( filePath ).c_str()
                , static_cast<int>(::GetLastError())
                );

            this->close_();

            return false;
        }

        // A length of zero maps from the start to the end of the mapping, so the view covers the
        // whole file.
        m_view = ::MapViewOfFile( m_mapping, FILE_MAP_READ, 0, 0, 0 );

        if( m_view == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32MappedInputStream::open invalid map view of file %s error %d"
                , Helper::logPath( filePath ).c_str()
                , static_cast<int>(::GetLastError())
                );

            this->close_();

            return false;
        }

        // The high half is known to be zero here, so the low half alone is the full length.
        m_viewSize = fileSize;

        return true;
    }

    InputStreamInterfacePtr Win32FileMapped::createFileStream()
    {
        MemoryProxyInput * stream = m_streams.createObject();

        stream->setServiceProvider( m_serviceProvider );

        return InputStreamInterfacePtr( stream );
    }

    bool Win32FileMapped::openFileStream( const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, void ** _memory )
    {
        // The range is checked in 64 bits; offset 100 with size 50 on a 120-byte view gives 150
        // and is rejected.
        if( m_view == nullptr || static_cast<std::uint64_t>(_offset) + _size > m_viewSize )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32MappedInputStream::openFileStream invalid range %u:%u size %u"
                , _offset
                , _size
                , m_viewSize
                );

            return false;
        }

        // The stream must come from createFileStream, because it is cast without a check.
        MemoryProxyInput * stream = static_cast<MemoryProxyInput *>(_stream.get());

        stream->setMemory( m_view, _offset, _size );

        if( _memory != nullptr )
        {
            *_memory = static_cast<std::uint8_t *>(m_view) + _offset;
        }

        return true;
    }
}
