#pragma once

#include "Interface/Codec/DecoderInterface.h"
#include "Interface/Codec/EncoderInterface.h"

#include <cstdint>

namespace Tavik
{
    // A hit mask: the level-0 size, the number of mip levels and the bytes of all levels.
    struct PickCodecDataInfo
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t mipCount = 0;
        std::uint32_t mipSize = 0;
    };

    class PickDecoderInterface
        : public DecoderInterface
    {
    };

    typedef tessel::intrusive_ptr<PickDecoderInterface> PickDecoderInterfacePtr;

    class PickEncoderInterface
        : public EncoderInterface
    {
    };

    typedef tessel::intrusive_ptr<PickEncoderInterface> PickEncoderInterfacePtr;
}
