#pragma once

#include "Foundation/Factory/FactorablePtr.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    // What a sound decoder found in its file's header.
    struct SoundCodecDataInfo
    {
        std::uint32_t size = 0;
        std::uint32_t frequency = 0;
        std::uint32_t channels = 0;
        std::uint32_t bytesPerSample = 0;
        float length = 0.f;
        bool stereo = false;
    };

    // The decoder a sound buffer reads: interleaved signed 16-bit PCM.
    class SoundDecoderInterface
        : public FactorablePtr
    {
    public:
        virtual const void * getCodecDataInfo() const = 0;

        // Bytes written; 0 at the end of the sound.
        virtual std::size_t decode( void * _buffer, std::size_t _bufferSize ) = 0;
        virtual bool rewind() = 0;

    public:
        virtual bool seek( float _timing ) = 0;
        virtual float tell() = 0;
    };

    typedef tessel::intrusive_ptr<SoundDecoderInterface> SoundDecoderInterfacePtr;
}
