#pragma once

#include "Interface/File/FileInputStreamInterface.h"

#include "Host/Types.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // A buffered input stream over a file or a byte range of one. Small reads come from a
    // 4,096-byte buffer; a read larger than it, or of the whole stream, goes straight to the file.
    class Win32FileInputStream
        : public FileInputStreamInterface
    {
    public:
        static constexpr std::uint32_t FILE_BUFFER_SIZE = 4096;

    public:
        Win32FileInputStream();
        ~Win32FileInputStream() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );

    public:
        bool open( const tessel::const_string & _folder, const tessel::const_string & _path, std::uint32_t _offset, std::uint32_t _size ) override;

    public:
        std::uint32_t read( void * _buffer, std::uint32_t _count ) override;
        bool seek( std::uint32_t _position ) override;
        bool skip( std::uint32_t _count ) override;
        std::uint32_t tell() const override;
        std::uint32_t size() const override;
        bool eof() const override;
        bool time( std::uint64_t & _time ) const override;
        bool memory( void ** _data, std::uint32_t * _size ) override;

    protected:
        bool readFile_( void * _buffer, std::uint32_t _count, std::uint32_t & _read );
        bool setFilePosition_( std::uint32_t _position );
        bool seekTo_( const char * _method, std::uint32_t _position );
        void close_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        HANDLE m_handle;

        std::uint32_t m_size;
        std::uint32_t m_offset;

        std::uint32_t m_carriage;
        std::uint32_t m_capacity;
        std::uint32_t m_reading;

        std::uint8_t m_buffer[FILE_BUFFER_SIZE];
    };

    typedef tessel::intrusive_ptr<Win32FileInputStream> Win32FileInputStreamPtr;
}
