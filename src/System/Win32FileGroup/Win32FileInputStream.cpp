/*
 * Reads a file, or a byte range of one, through a 4,096-byte buffer. All positions are relative to
 * the range start m_offset. m_reading is the stream position of the file pointer, m_capacity
 * counts the bytes buffered just before it, and m_carriage is the read point inside the buffer, so
 * tell is m_reading − m_capacity + m_carriage. read serves small requests from the buffer and
 * refills it, and sends large or whole-stream reads straight to the file. seek and skip either
 * move within the buffered window or reposition the file and empty the buffer.
 */
#include "System/Win32FileGroup/Win32FileInputStream.h"
#include "System/Win32FileGroup/Win32FilePath.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"

#include "Host/Files/FileApi.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cstring>

namespace Tavik
{
    // INVALID_HANDLE_VALUE, not null, marks the stream as closed; close_ and read both test for
    // it.
    Win32FileInputStream::Win32FileInputStream()
        : m_serviceProvider( nullptr )
        , m_handle( INVALID_HANDLE_VALUE )
        , m_size( 0 )
        , m_offset( 0 )
        , m_carriage( 0 )
        , m_capacity( 0 )
        , m_reading( 0 )
    {
    }

    Win32FileInputStream::~Win32FileInputStream()
    {
        this->close_();
    }

    void Win32FileInputStream::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    void Win32FileInputStream::close_()
    {
        if( m_handle != INVALID_HANDLE_VALUE )
        {
            ::CloseHandle( m_handle );
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

    bool Win32FileInputStream::open( const tessel::const_string & _folder, const tessel::const_string & _path, std::uint32_t _offset, std::uint32_t _size )
    {
        // Reopening the same object first closes any earlier file and clears all positions.
        this->close_();

        m_size = 0;
        m_offset = 0;
        m_carriage = 0;
        m_capacity = 0;
        m_reading = 0;

        WCHAR filePath[MAX_PATH];
        m_handle = Helper::createFileGroupFile( m_serviceProvider, "Win32InputStream::open", _folder, _path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, filePath );

        if( m_handle == INVALID_HANDLE_VALUE )
        {
            return false;
        }

        // Stream positions are 32-bit: a file of 4 GiB or more has no size a stream can hold.
        DWORD sizeHigh = 0;
        DWORD fileSize = ::GetFileSize( m_handle, &sizeHigh );

        if( (fileSize == INVALID_FILE_SIZE && ::GetLastError() != ERROR_SUCCESS) || sizeHigh != 0 )
        {
            this->close_();

            LOGGER_ERROR( m_serviceProvider )("Win32InputStream::open %s invalid file size"
                , Helper::logPath( filePath ).c_str()
                );

            return false;
        }

        // Added in 64 bits, so that a range cannot wrap around into the file.
        if( static_cast<std::uint64_t>(_offset) + _size > fileSize )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32InputStream::open %s invalid file range %d:%d size %d"
                , Helper::logPath( filePath ).c_str()
                , static_cast<int>(_offset)
                , static_cast<int>(_size)
                , static_cast<int>(fileSize)
                );

            return false;
        }

        m_offset = _offset;

        // A size of 0 covers the rest of the file from the offset, never bytes past its end.
        m_size = _size != 0 ? _size : fileSize - _offset;

        // Straight to the file: position 0 counts as buffered already.
        if( _offset != 0 && this->setFilePosition_( 0 ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32InputStream::seek %d:%d get error '%d'"
                , 0
                , static_cast<int>(m_size)
                , static_cast<int>(::GetLastError())
                );

            return false;
        }

        return true;
    }

    bool Win32FileInputStream::readFile_( void * _buffer, std::uint32_t _count, std::uint32_t & _read )
    {
        DWORD read = 0;

        if( ::ReadFile( m_handle, _buffer, _count, &read, nullptr ) == FALSE )
        {
            DWORD error = ::GetLastError();

            LOGGER_ERROR( m_serviceProvider )("Win32InputStream::read %d:%d get error '%d'"
                , static_cast<int>(_count)
                , static_cast<int>(m_size)
                , static_cast<int>(error)
                );

            // The file pointer may have moved: put it back where the stream believes it is.
            std::uint32_t position = this->tell();
            // Repositioning empties the buffer but leaves tell unchanged, so a later read retries
            // from the same stream position.
            this->setFilePosition_( position );

            return false;
        }

        _read = read;

        return true;
    }

    std::uint32_t Win32FileInputStream::read( void * _buffer, std::uint32_t _count )
    {
        if( m_handle == INVALID_HANDLE_VALUE )
        {
            return 0;
        }

        std::uint32_t position = this->tell();
        // The count is clamped to the bytes left in the stream, so bytes past a range's end are
        // never returned.
        std::uint32_t count = position < m_size ? m_size - position : 0;

        if( _count < count )
        {
            count = _count;
        }

        if( count == 0 )
        {
            return 0;
        }

        std::uint8_t * destination = static_cast<std::uint8_t *>(_buffer);

        // A count equal to the whole stream is only possible at position 0, so the file is rewound
        // to the range start if the pointer is elsewhere.
        if( count == m_size )
        {
            // The file pointer stands after the buffered bytes; the whole stream starts before them.
            if( m_reading != position && this->setFilePosition_( position ) == false )
            {
                return 0;
            }

            std::uint32_t read = 0;
            if( this->readFile_( destination, count, read ) == false )
            {
                return 0;
            }

            m_carriage = 0;
            m_capacity = 0;
            m_reading += read;

            return read;
        }

        std::uint32_t available = m_capacity - m_carriage;

        if( count <= FILE_BUFFER_SIZE )
        {
            if( m_carriage + count <= m_capacity )
            {
                std::memcpy( destination, m_buffer + m_carriage, count );
                m_carriage += count;

                return count;
            }

            std::memcpy( destination, m_buffer + m_carriage, available );

            std::uint32_t read = 0;
            // The refill always asks for a full buffer and may pull bytes past the range end, but
            // taken is capped by the clamped count. Example: with 96 bytes buffered and 300
            // wanted, 204 come from a 4,096-byte refill and the carriage lands at 204.
            if( this->readFile_( m_buffer, FILE_BUFFER_SIZE, read ) == false )
            {
                return 0;
            }

            std::uint32_t wanted = count - available;
            std::uint32_t taken = read < wanted ? read : wanted;

            std::memcpy( destination + available, m_buffer, taken );

            m_capacity = read;
            m_reading += read;
            m_carriage = taken;

            return available + taken;
        }

        std::memcpy( destination, m_buffer + m_carriage, available );

        std::uint32_t read = 0;
        // Above the buffer size, the buffered tail is copied and the rest, e.g. 9,904 of 10,000
        // after 96 buffered, is read straight into the caller's memory, leaving the buffer empty.
        if( this->readFile_( destination + available, count - available, read ) == false )
        {
            return 0;
        }

        m_reading += read;
        m_carriage = 0;
        m_capacity = 0;

        return available + read;
    }

    bool Win32FileInputStream::setFilePosition_( std::uint32_t _position )
    {
        // The target is added in 64 bits and split into high and low halves for SetFilePointer.
        std::uint64_t target = static_cast<std::uint64_t>(m_offset) + _position;

        LONG high = static_cast<LONG>(target >> 32);
        DWORD low = ::SetFilePointer( m_handle, static_cast<LONG>(target & 0xFFFFFFFFu), &high, FILE_BEGIN );

        if( low == INVALID_SET_FILE_POINTER && ::GetLastError() != ERROR_SUCCESS )
        {
            return false;
        }

        std::uint64_t reached = (static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32) | low;

        m_carriage = 0;
        m_capacity = 0;
        // m_reading is taken from where the pointer actually landed, so tell stays consistent with
        // the file.
        m_reading = static_cast<std::uint32_t>(reached - m_offset);

        return true;
    }

    bool Win32FileInputStream::seekTo_( const char * _method, std::uint32_t _position )
    {
        // Example: with m_reading 8,192 and m_capacity 4,096, the window is 4,096 to 8,192, and
        // seeking to 5,000 just sets the carriage to 904 without touching the file.
        if( m_reading - m_capacity <= _position && _position <= m_reading )
        {
            m_carriage = _position - (m_reading - m_capacity);

            return true;
        }

        if( m_handle == INVALID_HANDLE_VALUE || this->setFilePosition_( _position ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("%s %d:%d get error '%d'"
                , _method
                , static_cast<int>(_position)
                , static_cast<int>(m_size)
                , static_cast<int>(::GetLastError())
                );

            return false;
        }

        return true;
    }

    bool Win32FileInputStream::seek( std::uint32_t _position )
    {
        return this->seekTo_( "Win32InputStream::seek", _position );
    }

    bool Win32FileInputStream::skip( std::uint32_t _count )
    {
        // skip is a seek relative to tell, with the same buffered-window shortcut.
        return this->seekTo_( "Win32InputStream::skip", this->tell() + _count );
    }

    std::uint32_t Win32FileInputStream::tell() const
    {
        return m_reading - m_capacity + m_carriage;
    }

    std::uint32_t Win32FileInputStream::size() const
    {
        return m_size;
    }

    bool Win32FileInputStream::eof() const
    {
        return this->tell() == m_size;
    }

    bool Win32FileInputStream::time( std::uint64_t & _time ) const
    {
        FILETIME lastWrite;

        if( ::GetFileTime( m_handle, nullptr, nullptr, &lastWrite ) == FALSE )
        {
            LOGGER_ERROR( m_serviceProvider )("Win32InputStream::time invalid get file time '%d'"
                , static_cast<int>(::GetLastError())
                );

            return false;
        }

        std::uint64_t ticks = (static_cast<std::uint64_t>(lastWrite.dwHighDateTime) << 32) | lastWrite.dwLowDateTime;

        // 100-nanosecond units since 1601 to seconds since 1970, kept as a signed 32-bit count.
        std::int64_t seconds = (static_cast<std::int64_t>(ticks) - 116444736000000000LL) / 10000000LL;
        // The count is narrowed to a signed 32-bit value before being widened back; one second
        // after 1970 gives ticks of 116444736000000000 + 10000000 and a stamp of 1.
        std::int32_t stamp = static_cast<std::int32_t>(seconds);

        _time = static_cast<std::uint64_t>(static_cast<std::int64_t>(stamp));

        return true;
    }

    bool Win32FileInputStream::memory( void ** _data, std::uint32_t * _size )
    {
        (void)_data;
        (void)_size;

        // This stream never exposes its bytes as memory; callers must read them.
        return false;
    }
}
