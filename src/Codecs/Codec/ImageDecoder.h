#pragma once

#include "Codecs/Codec/Decoder.h"

#include "Interface/ImageCodecInterface.h"

namespace Tavik
{
    class ImageDecoder
        : public Decoder<ImageDecoderInterface>
    {
    public:
        ImageDecoder();
        ~ImageDecoder() override;

    public:
        // A pitch or channel count of 0 is refused; the new values stay stored.
        bool setOptions( const void * _options ) override;

    public:
        void setCodecDataInfo( const void * _dataInfo ) override;
        const void * getCodecDataInfo() const override;

    protected:
        virtual bool _invalidateOptions();

    protected:
        ImageCodecOptions m_options;
        ImageCodecDataInfo m_dataInfo;
    };
}
