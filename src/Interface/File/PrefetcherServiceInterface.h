#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Data/DataInterface.h"
#include "Interface/Codec/ImageCodecInterface.h"
#include "Interface/Codec/SoundCodecInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    struct PrefetcherDebugInfo
    {
        std::uint32_t decoderCount;
        std::uint32_t dataCount;
    };

    // Prepares decoders and data of files ahead of time on a worker thread. Entries are keyed by
    // group, path and type together. A get answers false for a file that was not prefetched or
    // is not ready: the caller loads it itself. A decoder keeps its read position, so each
    // prefetched decoder is handed out once; data objects are shared by every get.
    class PrefetcherServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "PrefetcherService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual bool prefetchImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) = 0;
        virtual void unfetchImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) = 0;
        virtual bool getImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType, ImageDecoderInterfacePtr & _decoder ) = 0;

        virtual bool prefetchSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) = 0;
        virtual void unfetchSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) = 0;
        virtual bool getSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType, SoundDecoderInterfacePtr & _decoder ) = 0;

        virtual bool prefetchData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType ) = 0;
        virtual void unfetchData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType ) = 0;
        virtual bool getData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType, DataInterfacePtr & _data ) const = 0;

        virtual PrefetcherDebugInfo getPrefetcherDebugInfo() const = 0;
    };
}

SERVICE_EXTERN( PrefetcherService, Tavik::PrefetcherServiceInterface )
