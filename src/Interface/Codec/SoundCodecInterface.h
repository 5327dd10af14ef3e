#pragma once

#include "Interface/Codec/DecoderInterface.h"

#include <cstdint>

namespace Tavik
{
    // A decoded sound: bytes of PCM, samples per second, channels, bytes per sample, the
    // duration in milliseconds and whether it has two channels.
    struct SoundCodecDataInfo
    {
        std::uint32_t size = 0;
        std::uint32_t frequency = 0;
        std::uint32_t channels = 0;
        std::uint32_t bytesPerSample = 0;
        float length = 0.f;
        bool stereo = false;
    };

    class SoundDecoderInterface
        : public DecoderInterface
    {
    public:
        // Milliseconds from the first sample.
        virtual bool seek( float _timing ) = 0;
        virtual float tell() = 0;
    };

    typedef tessel::intrusive_ptr<SoundDecoderInterface> SoundDecoderInterfacePtr;
}
