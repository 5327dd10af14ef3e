/*
 * Base for pick decoders: setOptions and setCodecDataInfo copy the caller's values into m_options
 * and m_dataInfo, and _invalidateOptions, which the base lets pass, is where a subclass reacts to
 * new options.
 */
#pragma once

#include "Codecs/Codec/Decoder.h"

#include "Interface/Codec/PickCodecInterface.h"

#include <cstdint>

namespace Tavik
{
    class PickDecoder
        : public Decoder<PickDecoderInterface>
    {
    public:
        PickDecoder();
        ~PickDecoder() override;

    public:
        // One u32 flag word.
        bool setOptions( const void * _options ) override;

    public:
        void setCodecDataInfo( const void * _dataInfo ) override;
        const void * getCodecDataInfo() const override;

    protected:
        virtual bool _invalidateOptions();

    protected:
        std::uint32_t m_options;
        PickCodecDataInfo m_dataInfo;
    };
}
