#pragma once

#include "Codecs/Codec/ImageEncoder.h"

#include <cstdint>

namespace Tavik
{
    // "jpegImage": writes a baseline JPEG file from four-byte pixels B, G, R and an ignored
    // byte, at the quality of the data info.
    class ImageEncoderJPEG
        : public ImageEncoder
    {
    public:
        ImageEncoderJPEG();
        ~ImageEncoderJPEG() override;

    public:
        std::size_t encode( const void * _buffer, const void * _dataInfo ) override;
    };
}
