#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/String.h"

#include <cstdint>

namespace Tavik
{
    // Told on the main thread when a download ended. Owned by whoever made it.
    class HttpDownloadAssetReceiver
    {
    public:
        virtual void onDownloadAssetComplete( std::uint32_t _id, bool _successful ) = 0;

    protected:
        ~HttpDownloadAssetReceiver() = default;
    };

    // Downloads files from http and https URLs into mounted file groups, one at a time on a
    // worker thread. A download that does not succeed leaves no file behind.
    class HttpSystemInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "HttpSystem" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // The download's id, or 0 when refused. Never overwrites a file.
        virtual std::uint32_t downloadAsset( const String & _url, const tessel::const_string & _category, const tessel::const_string & _filePath, HttpDownloadAssetReceiver * _receiver ) = 0;

        // False when no download has that id; the download then ends unsuccessfully.
        virtual bool cancelAsset( std::uint32_t _id ) = 0;
    };
}

SERVICE_EXTERN( HttpSystem, Tavik::HttpSystemInterface )
