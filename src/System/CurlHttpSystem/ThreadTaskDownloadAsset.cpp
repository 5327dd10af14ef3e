/*
 * Runs one HTTP download as a thread task. _onRun opens the output file through the file service,
 * and _onMain drives libcurl's easy interface. Its callbacks, s_writeData and s_transferInfo,
 * reach the task through the user-data pointer. _onComplete closes the file, keeping it only on
 * success, and tells the receiver. detach and abandon let the owner cut the task off from its
 * receiver and drop its file.
 */
#include "System/CurlHttpSystem/ThreadTaskDownloadAsset.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <curl/curl.h>

namespace Tavik
{
    namespace
    {
        // libcurl passes _count items of _size bytes, and any return other than their product ends
        // the transfer with a write error. Example: 4 items of 1024 bytes ask writeData for 4096.
        size_t s_writeData( char * _data, size_t _size, size_t _count, void * _userData )
        {
            ThreadTaskDownloadAsset * task = static_cast<ThreadTaskDownloadAsset *>(_userData);

            return task->writeData( _data, _size * _count );
        }

        // A non-zero return aborts the transfer. A task flagged by cancel therefore stops at
        // libcurl's next progress call, with CURLE_ABORTED_BY_CALLBACK.
        int s_transferInfo( void * _userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t )
        {
            const ThreadTaskDownloadAsset * task = static_cast<const ThreadTaskDownloadAsset *>(_userData);

            return task->isCancel() == true ? 1 : 0;
        }
    }

    ThreadTaskDownloadAsset::ThreadTaskDownloadAsset( ServiceProviderInterface * _serviceProvider, const String & _url, const tessel::const_string & _category, const tessel::const_string & _filePath, std::uint32_t _id, HttpDownloadAssetReceiver * _receiver, const HttpTimeouts & _timeouts )
        : m_serviceProvider( _serviceProvider )
        , m_url( _url )
        , m_category( _category )
        , m_filePath( _filePath )
        , m_id( _id )
        , m_receiver( _receiver )
        , m_timeouts( _timeouts )
        , m_writeFailed( false )
    {
    }

    ThreadTaskDownloadAsset::~ThreadTaskDownloadAsset()
    {
    }

    std::size_t ThreadTaskDownloadAsset::writeData( const void * _data, std::size_t _size )
    {
        // For zero bytes, returning 0 equals the requested size, so libcurl does not count it as a
        // failure and m_writeFailed stays unset.
        if( _size == 0 )
        {
            return 0;
        }

        // A short answer makes curl stop with a write error: a file that cannot be written
        // fails the download instead of leaving a hole.
        if( _size > 0xFFFFFFFFu || m_stream->write( _data, static_cast<std::uint32_t>(_size) ) == false )
        {
            m_writeFailed = true;

            return 0;
        }

        return _size;
    }

    // Fails when there is no file service or the file cannot be opened. m_stream then stays null,
    // which closeStream_ takes to mean there is nothing to close.
    bool ThreadTaskDownloadAsset::_onRun()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        if( fileService == nullptr )
        {
            return false;
        }

        m_stream = fileService->openOutputFile( m_category, m_filePath );

        return m_stream != nullptr;
    }

    bool ThreadTaskDownloadAsset::_onMain()
    {
        // Each download gets a fresh easy handle, and it is cleaned up right after perform, before
        // the result is judged.
        CURL * curl = curl_easy_init();

        if( curl == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ThreadTaskDownloadAsset::_onMain invalid download asset from %s to %s:%s error %d:%s"
                , m_url.c_str()
                , m_category.c_str()
                , m_filePath.c_str()
                , static_cast<int>(CURLE_FAILED_INIT)
                , curl_easy_strerror( CURLE_FAILED_INIT )
                );

            return false;
        }

        curl_easy_setopt( curl, CURLOPT_URL, m_url.c_str() );
        curl_easy_setopt( curl, CURLOPT_WRITEFUNCTION, &s_writeData );
        curl_easy_setopt( curl, CURLOPT_WRITEDATA, this );
        curl_easy_setopt( curl, CURLOPT_XFERINFOFUNCTION, &s_transferInfo );
        curl_easy_setopt( curl, CURLOPT_XFERINFODATA, this );
        // libcurl's progress callbacks are off by default; turning them on is what lets
        // s_transferInfo see the cancel flag.
        curl_easy_setopt( curl, CURLOPT_NOPROGRESS, 0L );

        // Only the web: no file://, no other scheme, also not through a redirect.
        curl_easy_setopt( curl, CURLOPT_PROTOCOLS_STR, "http,https" );
        curl_easy_setopt( curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https" );
        // Redirects are followed, at most 8 of them; one more makes libcurl return an error.
        curl_easy_setopt( curl, CURLOPT_FOLLOWLOCATION, 1L );
        curl_easy_setopt( curl, CURLOPT_MAXREDIRS, 8L );

        // An error page is not the asset.
        curl_easy_setopt( curl, CURLOPT_FAILONERROR, 1L );

        // A server that stops answering must not hold the download thread for ever.
        curl_easy_setopt( curl, CURLOPT_CONNECTTIMEOUT, m_timeouts.connectSeconds );
        curl_easy_setopt( curl, CURLOPT_LOW_SPEED_LIMIT, 1L );
        curl_easy_setopt( curl, CURLOPT_LOW_SPEED_TIME, m_timeouts.lowSpeedSeconds );
        // Stops libcurl from using signals for its timeouts, which is required when it runs on a
        // thread other than the main one.
        curl_easy_setopt( curl, CURLOPT_NOSIGNAL, 1L );

        CURLcode code = curl_easy_perform( curl );

        curl_easy_cleanup( curl );

        if( code == CURLE_OK )
        {
            return true;
        }

        // A cancel is not an error: it fails the download without a log line.
        if( code == CURLE_ABORTED_BY_CALLBACK )
        {
            return false;
        }

        LOGGER_ERROR( m_serviceProvider )("ThreadTaskDownloadAsset::_onMain invalid download asset from %s to %s:%s error %d:%s"
            , m_url.c_str()
            , m_category.c_str()
            , m_filePath.c_str()
            , static_cast<int>(code)
            , curl_easy_strerror( code )
            );

        return false;
    }

    // When the stream was never opened, closeStream_ returns false, and the receiver hears of a
    // failure even if _successful is true.
    void ThreadTaskDownloadAsset::_onComplete( bool _successful )
    {
        // A file that could not be flushed is incomplete: it is deleted and the download failed.
        bool successful = this->closeStream_( _successful );

        if( m_receiver != nullptr )
        {
            m_receiver->onDownloadAssetComplete( m_id, successful );
        }
    }

    void ThreadTaskDownloadAsset::detach()
    {
        m_receiver = nullptr;
    }

    // abandon may also be called after completion. The stream is then already null, so a kept file
    // is not deleted.
    void ThreadTaskDownloadAsset::abandon()
    {
        // The thread service may still complete the task after its receiver is gone.
        m_receiver = nullptr;

        this->closeStream_( false );
    }

    // A null stream returns false at once, so a second close neither flushes nor deletes anything.
    bool ThreadTaskDownloadAsset::closeStream_( bool _keep )
    {
        if( m_stream == nullptr )
        {
            return false;
        }

        // The flush runs even when the file is going to be deleted; its result matters only when
        // _keep is set.
        bool flushed = m_stream->flush();

        // The stream is dropped before removeFile is asked to delete the file.
        m_stream = nullptr;

        if( _keep == true && flushed == true )
        {
            return true;
        }

        // Without a file service the incomplete file stays on disk, but false is still returned.
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        if( fileService != nullptr )
        {
            fileService->removeFile( m_category, m_filePath );
        }

        return false;
    }
}
