#pragma once

#include "Codecs/Codec/ImageDecoder.h"

#include "Interface/File/ArchivatorInterface.h"

#include <cstdint>

namespace Tavik
{
    // "acfImage": one alpha byte a pixel, each mip level an lz4 archive block. A level stored
    // at the destination's pitch is decompressed in place; otherwise its rows are copied to
    // the pitch. Each decode call takes the next level, with that level's own size.
    class ImageDecoderACF
        : public ImageDecoder
    {
    public:
        ImageDecoderACF();
        ~ImageDecoderACF() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        bool _initialize() override;
        bool _prepareData() override;
        bool _rewind() override;

    protected:
        ArchivatorInterfacePtr m_archivator;
        std::uint32_t m_level;
    };
}
