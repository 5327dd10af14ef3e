#pragma once

#include "Codecs/Codec/ImageDecoder.h"

#include "Interface/File/ArchivatorInterface.h"

#include <cstdint>

namespace Tavik
{
    // "htfImage": card-ready DXT1, ETC1 or PVRTC levels, each an lz4 archive block that is
    // decompressed straight into the locked texture level, one level per decode call.
    class ImageDecoderHTF
        : public ImageDecoder
    {
    public:
        ImageDecoderHTF();
        ~ImageDecoderHTF() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        bool _initialize() override;
        bool _prepareData() override;

    protected:
        ArchivatorInterfacePtr m_archivator;
    };
}
