#pragma once

#include "Codecs/Codec/CompressedImageDecoder.h"

#include <cstdint>

// "pvrImage": PVR version 3 files with PVRTC 4-bit or ETC1 data, handed over as they are.
class ImageDecoderPVRTC
    : public Tavik::CompressedImageDecoder
{
public:
    // The header as the file stores it, little-endian u32 fields in this order.
    struct PVRTextureHeader
    {
        std::uint32_t version;
        std::uint32_t flags;
        std::uint32_t pixelFormat0;
        std::uint32_t pixelFormat1;
        std::uint32_t colourSpace;
        std::uint32_t channelType;
        std::uint32_t height;
        std::uint32_t width;
        std::uint32_t depth;
        std::uint32_t numSurfaces;
        std::uint32_t numFaces;
        std::uint32_t mipMapCount;
        std::uint32_t metaDataSize;
    };

public:
    ImageDecoderPVRTC();
    ~ImageDecoderPVRTC() override;

protected:
    bool _prepareData() override;

protected:
    const char * getDecoderName_() const override;

protected:
    PVRTextureHeader m_header;
};
