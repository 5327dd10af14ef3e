#pragma once

#include "Codecs/Codec/ImageDecoder.h"

namespace Tavik
{
    // "webpImage": WebP files through libwebp's simple decoding calls, as three bytes B, G, R
    // or four bytes B, G, R, A per pixel.
    class ImageDecoderWEBP
        : public ImageDecoder
    {
    public:
        ImageDecoderWEBP();
        ~ImageDecoderWEBP() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        bool _prepareData() override;
    };
}
