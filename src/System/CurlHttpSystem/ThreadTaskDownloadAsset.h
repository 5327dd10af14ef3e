#pragma once

#include "Kernel/Thread/ThreadTask.h"

#include "Interface/File/HttpSystemInterface.h"
#include "Interface/File/OutputStreamInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include <cstddef>

namespace Tavik
{
    // How long a transfer may wait: for the connection, and below one byte a second before it
    // counts as stalled.
    struct HttpTimeouts
    {
        long connectSeconds = 30;
        long lowSpeedSeconds = 60;
    };

    // One download: opens its target on the main thread, transfers into it on the worker, and
    // closes it, deleting it unless the download succeeded, on completion.
    class ThreadTaskDownloadAsset
        : public ThreadTask
    {
    public:
        ThreadTaskDownloadAsset( ServiceProviderInterface * _serviceProvider, const String & _url, const tessel::const_string & _category, const tessel::const_string & _filePath, std::uint32_t _id, HttpDownloadAssetReceiver * _receiver, const HttpTimeouts & _timeouts );
        ~ThreadTaskDownloadAsset() override;

    public:
        // On the worker: the transfer's bytes into the file; _size when written, else 0.
        std::size_t writeData( const void * _data, std::size_t _size );

        // On the main thread: no receiver is told of the completion any more.
        void detach();

        // For a task whose worker step is over or never comes (shut-down): closes and deletes its file.
        void abandon();

    protected:
        bool _onRun() override;
        bool _onMain() override;
        void _onComplete( bool _successful ) override;

    protected:
        // Flushes and closes the file, and deletes it unless _keep and the flush held; whether
        // the file was kept.
        bool closeStream_( bool _keep );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        String m_url;
        tessel::const_string m_category;
        tessel::const_string m_filePath;
        std::uint32_t m_id;
        HttpDownloadAssetReceiver * m_receiver;

        OutputStreamInterfacePtr m_stream;

        HttpTimeouts m_timeouts;
        bool m_writeFailed;
    };

    typedef tessel::intrusive_ptr<ThreadTaskDownloadAsset> ThreadTaskDownloadAssetPtr;
}
