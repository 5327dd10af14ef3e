/*
 * Declares the output stream that writes a file group's files through one Windows handle, opened
 * by open and closed on the next open or on destruction.
 */
#pragma once

#include "Interface/File/FileOutputStreamInterface.h"

#include "Host/Types.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // Writes go straight to the file: the stream keeps no buffer.
    class Win32FileOutputStream
        : public FileOutputStreamInterface
    {
    public:
        Win32FileOutputStream();
        ~Win32FileOutputStream() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );

    public:
        bool open( const tessel::const_string & _folder, const tessel::const_string & _path ) override;

    public:
        bool write( const void * _data, std::uint32_t _size ) override;
        bool flush() override;

    protected:
        void close_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        // INVALID_HANDLE_VALUE while no file is open; close_ sets it back after closing.
        HANDLE m_handle;
    };

    typedef tessel::intrusive_ptr<Win32FileOutputStream> Win32FileOutputStreamPtr;
}
