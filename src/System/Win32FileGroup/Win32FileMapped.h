/*
 * Declares a mapped file that keeps one read-only view of a whole file, alive until it is closed.
 * It also keeps a pool of memory streams that expose ranges of that view. It holds the file
 * handle, the mapping handle and the view pointer, which open acquires in that order and close_
 * releases in reverse.
 */
#pragma once

#include "Interface/File/FileMappedInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/Stream/MemoryProxyInput.h"

#include "Host/Types.h"

namespace Tavik
{
    class ServiceProviderInterface;

    class Win32FileMapped
        : public FileMappedInterface
    {
    public:
        Win32FileMapped();
        ~Win32FileMapped() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );

    public:
        bool open( const tessel::const_string & _folder, const tessel::const_string & _path ) override;

        InputStreamInterfacePtr createFileStream() override;
        bool openFileStream( const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, void ** _memory ) override;

    protected:
        void close_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        // close_ resets each to its empty marker: INVALID_HANDLE_VALUE for the file, and null for
        // the mapping and the view.
        HANDLE m_handle;
        HANDLE m_mapping;
        void * m_view;

        // The view's length: no stream is ever pointed past it.
        std::uint32_t m_viewSize;

        // Streams from this pool only point into the view and own none of its memory.
        FactoryPoolStore<MemoryProxyInput, 16> m_streams;
    };

    typedef tessel::intrusive_ptr<Win32FileMapped> Win32FileMappedPtr;
}
