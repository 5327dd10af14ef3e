#pragma once

#include "Interface/File/HttpSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

#include "System/CurlHttpSystem/ThreadTaskDownloadAsset.h"

#include <vector>

namespace Tavik
{
    // Downloads with libcurl's easy interface, one transfer at a time on "ThreadCurlHttpSystem".
    class CurlHttpSystem
        : public ServiceBase<HttpSystemInterface>
        , public HttpDownloadAssetReceiver
    {
    public:
        CurlHttpSystem();
        ~CurlHttpSystem() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        std::uint32_t downloadAsset( const String & _url, const tessel::const_string & _category, const tessel::const_string & _filePath, HttpDownloadAssetReceiver * _receiver ) override;
        bool cancelAsset( std::uint32_t _id ) override;

    public:
        void onDownloadAssetComplete( std::uint32_t _id, bool _successful ) override;

    public:
        // For downloads accepted from now on.
        void setTimeouts( const HttpTimeouts & _timeouts );

    public:
        // Only http and https are fetched, whatever the case of the scheme.
        static bool isWebUrl( const char * _url );

        // A relative path that stays inside its group: no root, no drive, no "." or "..", no
        // empty part.
        static bool isGroupPath( const char * _path );

    protected:
        // Ends every download that has not completed: no receiver hears of it, the transfer is
        // waited for, and its file is removed. Then curl is cleaned up.
        void endDownloads_();

    protected:
        struct DownloadRecord
        {
            std::uint32_t id;
            ThreadTaskDownloadAssetPtr task;
            HttpDownloadAssetReceiver * receiver;
        };

        std::uint32_t m_enumerator;

        typedef std::vector<DownloadRecord> TVectorDownloads;
        TVectorDownloads m_downloads;

        HttpTimeouts m_timeouts;
        bool m_curlInitialized;
    };
}
