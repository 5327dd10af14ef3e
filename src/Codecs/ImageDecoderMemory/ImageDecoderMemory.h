#pragma once

#include "Codecs/Codec/ImageDecoder.h"

namespace Tavik
{
    // "memoryImage": raw pixel rows with no header, row after row with no gaps; the user
    // describes the image with setCodecDataInfo (width, height, channels 3 or 4).
    class ImageDecoderMemory
        : public ImageDecoder
    {
    public:
        ImageDecoderMemory();
        ~ImageDecoderMemory() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;
    };
}
