#pragma once

#include "Codecs/Codec/CompressedImageDecoder.h"

#include <cstdint>

// "etcImage": PKM files ("PKM 10") with ETC1 blocks, handed over as they are.
class ImageDecoderETC1
    : public Tavik::CompressedImageDecoder
{
public:
    ImageDecoderETC1();
    ~ImageDecoderETC1() override;

protected:
    bool _prepareData() override;

protected:
    const char * getDecoderName_() const override;

protected:
    // The header as read: magic, version, then big-endian data type, padded width and
    // height, image width and height.
    std::uint8_t m_header[16];
};
