#pragma once

#include "Interface/Codec/DecoderInterface.h"

#include "Foundation/PixelFormat.h"

#include <cstdint>

namespace Tavik
{
    // The pixel format wanted (PF_A8R8G8B8 with alpha, PF_R8G8B8 without), whether the
    // configuration turns video off, and whether the video may not seek.
    struct VideoCodecOptions
    {
        PixelFormat pixelFormat = PF_UNKNOWN;
        bool noVideo = false;
        bool noSeek = false;
    };

    // The frame size, frames per second, milliseconds per frame, the duration in milliseconds,
    // the frames' pixel format, and whether only the frame rectangle is to be locked.
    struct VideoCodecDataInfo
    {
        std::uint32_t frameWidth = 0;
        std::uint32_t frameHeight = 0;
        std::uint32_t fps = 0;
        float frameTiming = 0.f;
        float duration = 0.f;
        PixelFormat format = PF_UNKNOWN;
        bool frameRectangle = false;
    };

    // What readNextFrame answers.
    enum EVideoDecoderReadState : std::uint32_t
    {
        VDRS_FAILURE = 0,
        VDRS_SUCCESS = 1,
        VDRS_SKIP = 2,
        VDRS_END_STREAM = 3,
    };

    class VideoDecoderInterface
        : public DecoderInterface
    {
    public:
        virtual bool seek( float _timing ) = 0;
        virtual float getTiming() const = 0;
        virtual void setPitch( std::uint32_t _pitch ) = 0;
        virtual EVideoDecoderReadState readNextFrame( float & _timing ) = 0;
    };

    typedef tessel::intrusive_ptr<VideoDecoderInterface> VideoDecoderInterfacePtr;
}
