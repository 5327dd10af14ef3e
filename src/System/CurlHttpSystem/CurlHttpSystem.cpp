/*
 * Provides the HTTP download service. initialize sets up libcurl and a dedicated download thread.
 * downloadAsset checks a request, numbers it, queues a ThreadTaskDownloadAsset on that thread and
 * records the id, the task and the caller's receiver. Each task reports back to this object;
 * onDownloadAssetComplete then drops the record and passes the result on. cancelAsset only flags
 * the task, so its record stays until that report arrives. endDownloads_, reached from both
 * finalize and the destructor, empties the records without telling any receiver and then cleans up
 * libcurl.
 */
#include "System/CurlHttpSystem/CurlHttpSystem.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

SERVICE_FACTORY( HttpSystem, Tavik::HttpSystemInterface, Tavik::CurlHttpSystem )

namespace Tavik
{
    namespace
    {
        // The one thread name used by both createThread and addTask, so tasks land on the thread
        // that initialize made; 20 is the length of the literal.
        tessel::const_string s_threadName( ServiceProviderInterface * _serviceProvider )
        {
            return Helper::stringizeString( _serviceProvider, "ThreadCurlHttpSystem", 20 );
        }
    }

    CurlHttpSystem::CurlHttpSystem()
        : m_enumerator( 0 )
        , m_curlInitialized( false )
    {
    }

    CurlHttpSystem::~CurlHttpSystem()
    {
        // Without finalize, as with it: the tasks must no longer call back into this object, and
        // no completion may be left to a later update that might never come, so each transfer
        // is waited for and its file removed now.
        this->endDownloads_();
    }

    // A failed global init leaves m_curlInitialized false, so endDownloads_ will not call
    // curl_global_cleanup. Without a thread service no thread is created, and every later
    // downloadAsset then fails at addTask.
    bool CurlHttpSystem::initialize()
    {
        CURLcode code = curl_global_init( CURL_GLOBAL_ALL );

        if( code != CURLE_OK )
        {
            LOGGER_ERROR( m_serviceProvider )("CurlHttpSystem::initialize invalid initialize curl %d:%s"
                , static_cast<int>(code)
                , curl_easy_strerror( code )
                );

            return false;
        }

        m_curlInitialized = true;

        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        if( threadService != nullptr )
        {
            threadService->createThread( s_threadName( m_serviceProvider ), -1 );
        }

        return true;
    }

    void CurlHttpSystem::finalize()
    {
        this->endDownloads_();
    }

    void CurlHttpSystem::endDownloads_()
    {
        // The transfer must end before curl is cleaned up; downloads that will never complete
        // leave no partial file.
        TVectorDownloads downloads;
        // Swapping empties m_downloads before any task is joined; the local vector keeps the tasks
        // alive until the loop ends.
        downloads.swap( m_downloads );

        // The thread service is looked up only when there is a task to wait for.
        ThreadServiceInterface * threadService = downloads.empty() == true ? nullptr : Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        for( const DownloadRecord & record : downloads )
        {
            // Detaching first means a task that finishes during the join reports to no one:
            // neither this object nor the caller's receiver hears of it.
            record.task->detach();

            if( threadService != nullptr )
            {
                threadService->joinTask( record.task );
            }
            else
            {
                // Without a thread service there is nothing to join; the task is only flagged to
                // cancel.
                record.task->cancel();
            }

            // abandon closes the output file and deletes it; a task whose stream is already closed
            // is left as it is.
            record.task->abandon();
        }

        downloads.clear();

        // Cleanup runs only after a successful initialize, and at most once, even when finalize is
        // followed by the destructor.
        if( m_curlInitialized == true )
        {
            curl_global_cleanup();

            m_curlInitialized = false;
        }
    }

    bool CurlHttpSystem::isWebUrl( const char * _url )
    {
        static const char * const schemes[] = {"http://", "https://"};

        for( const char * scheme : schemes )
        {
            std::size_t length = std::strlen( scheme );

            if( std::strlen( _url ) > length && std::equal( scheme, scheme + length, _url, []( char _a, char _b ) { return _a == (_b >= 'A' && _b <= 'Z' ? _b - 'A' + 'a' : _b); } ) == true )
            {
                return true;
            }
        }

        return false;
    }

    // Splits the path on '/' and '\\' and refuses any empty, "." or ".." part. Example: "a/b.txt"
    // gives "a" and "b.txt" and is accepted. "a//b" and "a/" each yield an empty part and are
    // refused, and "c:x" is refused for its colon.
    bool CurlHttpSystem::isGroupPath( const char * _path )
    {
        const char * text = _path;
        std::size_t size = std::strlen( text );

        if( size == 0 || text[0] == '/' || text[0] == '\\' || std::strchr( text, ':' ) != nullptr )
        {
            return false;
        }

        std::size_t begin = 0;

        // The loop runs once more after the last separator, because begin may equal size. That
        // pass sees the final part, or an empty part after a trailing separator. begin then
        // becomes size + 1, which ends the loop.
        while( begin <= size )
        {
            std::size_t end = begin;

            while( end != size && text[end] != '/' && text[end] != '\\' )
            {
                ++end;
            }

            std::size_t length = end - begin;

            if( length == 0 || (length == 2 && text[begin] == '.' && text[begin + 1] == '.') || (length == 1 && text[begin] == '.') )
            {
                return false;
            }

            begin = end + 1;
        }

        return true;
    }

    void CurlHttpSystem::setTimeouts( const HttpTimeouts & _timeouts )
    {
        m_timeouts = _timeouts;
    }

    // Returns the new download's id, or 0 when the category is unknown, the path or url is
    // refused, the file already exists, or the task cannot be queued. The checks run in that
    // order, and each logs its reason.
    std::uint32_t CurlHttpSystem::downloadAsset( const String & _url, const tessel::const_string & _category, const tessel::const_string & _filePath, HttpDownloadAssetReceiver * _receiver )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        if( fileService == nullptr || fileService->hasFileGroup( _category, nullptr ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("CurlHttpSystem::downloadAsset not found category '%s' for filepath '%s'"
                , _category.c_str()
                , _filePath.c_str()
                );

            return 0;
        }

        if( CurlHttpSystem::isGroupPath( _filePath.c_str() ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("CurlHttpSystem::downloadAsset category '%s' invalid path '%s'"
                , _category.c_str()
                , _filePath.c_str()
                );

            return 0;
        }

        if( CurlHttpSystem::isWebUrl( _url.c_str() ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("CurlHttpSystem::downloadAsset category '%s' path '%s' invalid url '%s': only http and https"
                , _category.c_str()
                , _filePath.c_str()
                , _url.c_str()
                );

            return 0;
        }

        if( fileService->existFile( _category, _filePath, nullptr ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("CurlHttpSystem::downloadAsset category '%s' file alredy exist '%s'"
                , _category.c_str()
                , _filePath.c_str()
                );

            return 0;
        }

        // Ids start at 1 and grow by one for each task made, even one the thread later refuses, so
        // 0 stays free as the failure value.
        std::uint32_t id = ++m_enumerator;

        // The task reports to this object, not to _receiver; its completion goes through
        // onDownloadAssetComplete, which finds the record and forwards the result.
        ThreadTaskDownloadAssetPtr task( new FactorableUnique<ThreadTaskDownloadAsset>( m_serviceProvider, _url, _category, _filePath, id, this, m_timeouts ) );

        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        if( threadService == nullptr || threadService->addTask( s_threadName( m_serviceProvider ), task ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("CurlHttpSystem::downloadAsset category '%s' path '%s' invalid add task"
                , _category.c_str()
                , _filePath.c_str()
                );

            // The file may have been created before the thread refused the task.
            task->abandon();

            return 0;
        }

        // cancelAsset and onDownloadAssetComplete search this record by id, and endDownloads_
        // waits on it.
        m_downloads.push_back( DownloadRecord{id, task, _receiver} );

        return id;
    }

    // For a known id this only sets the task's cancel flag and returns true. The transfer stops at
    // libcurl's next progress callback, and the record is removed only when the completion
    // arrives.
    bool CurlHttpSystem::cancelAsset( std::uint32_t _id )
    {
        auto found = std::find_if( m_downloads.begin(), m_downloads.end(), [_id]( const DownloadRecord & _record ) { return _record.id == _id; } );

        if( found == m_downloads.end() )
        {
            return false;
        }

        found->task->cancel();

        return true;
    }

    // Unknown ids are ignored, such as those of downloads already ended by endDownloads_. The
    // receiver is copied out before the erase, because erasing invalidates found.
    void CurlHttpSystem::onDownloadAssetComplete( std::uint32_t _id, bool _successful )
    {
        auto found = std::find_if( m_downloads.begin(), m_downloads.end(), [_id]( const DownloadRecord & _record ) { return _record.id == _id; } );

        if( found == m_downloads.end() )
        {
            return;
        }

        HttpDownloadAssetReceiver * receiver = found->receiver;

        // The task is in its own completion: the thread service still holds it.
        m_downloads.erase( found );

        // A download started with a null receiver completes without telling anyone.
        if( receiver != nullptr )
        {
            receiver->onDownloadAssetComplete( _id, _successful );
        }
    }
}
