#pragma once

#include "Codecs/Codec/Decoder.h"

#include "Interface/Codec/ImageCodecInterface.h"

#include <cstddef>
#include <cstdint>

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
        // Whether the buffer holds height rows of the pitch; logs under _decoderName when not.
        bool checkBufferSize_( const char * _decoderName, std::size_t _bufferSize ) const;

        // Whether a row of the pitch holds width pixels of _channels bytes, so that no row
        // runs into the next or past the buffer; logs under _decoderName when not.
        bool checkPitch_( const char * _decoderName, std::uint32_t _channels ) const;

    protected:
        ImageCodecOptions m_options;
        ImageCodecDataInfo m_dataInfo;
    };
}
