/*
 * Base for video decoders: m_options and m_dataInfo hold copies of the caller's structs, and a
 * subclass overrides _invalidateOptions to act after each setOptions call.
 */
#pragma once

#include "Codecs/Codec/Decoder.h"

#include "Interface/Codec/VideoCodecInterface.h"

namespace Tavik
{
    class VideoDecoder
        : public Decoder<VideoDecoderInterface>
    {
    public:
        VideoDecoder();
        ~VideoDecoder() override;

    public:
        bool setOptions( const void * _options ) override;

    public:
        void setCodecDataInfo( const void * _dataInfo ) override;
        const void * getCodecDataInfo() const override;

    protected:
        virtual bool _invalidateOptions();

    protected:
        VideoCodecOptions m_options;
        VideoCodecDataInfo m_dataInfo;
    };
}
