#pragma once

#include "Codecs/Codec/ImageEncoder.h"

struct png_struct_def;

namespace Tavik
{
    // "pngImage": writes one 8-bit PNG image from 3- or 4-byte pixels B, G, R (and A).
    class ImageEncoderPNG
        : public ImageEncoder
    {
    public:
        ImageEncoderPNG();
        ~ImageEncoderPNG() override;

    public:
        std::size_t encode( const void * _buffer, const void * _dataInfo ) override;

    protected:
        bool _initialize() override;

    protected:
        bool writeImage_( const std::uint8_t * _buffer, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch, int _colorType );

    protected:
        png_struct_def * m_png;
    };
}
