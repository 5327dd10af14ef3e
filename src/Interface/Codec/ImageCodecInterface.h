#pragma once

#include "Interface/Codec/DecoderInterface.h"
#include "Interface/Codec/EncoderInterface.h"

#include "Foundation/PixelFormat.h"

#include <cstdint>

namespace Tavik
{
    // Option flags of image decoders; 0 is plain decoding ("DEFAULT" in their messages). The
    // read flag is tested before the write flag.
    enum EImageDecoderFlags : std::uint32_t
    {
        DF_READ_ALPHA_ONLY = 2,
        DF_WRITE_ALPHA_ONLY = 8,
    };

    // The caller's buffer: flags, bytes from one row to the next, bytes per pixel (1, 3 or 4).
    struct ImageCodecOptions
    {
        std::uint32_t flags = 0;
        std::uint32_t pitch = 0;
        std::uint32_t channels = 0;
    };

    // The image as the decoder delivers it before any conversion.
    struct ImageCodecDataInfo
    {
        std::uint32_t mipmaps = 1;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t channels = 0;
        std::uint32_t depth = 1;
        std::uint32_t quality = 100;
        PixelFormat format = PF_UNKNOWN;
        std::uint32_t reserved = 0;
    };

    class ImageDecoderInterface
        : public DecoderInterface
    {
    };

    typedef tessel::intrusive_ptr<ImageDecoderInterface> ImageDecoderInterfacePtr;

    class ImageEncoderInterface
        : public EncoderInterface
    {
    };

    typedef tessel::intrusive_ptr<ImageEncoderInterface> ImageEncoderInterfacePtr;
}
