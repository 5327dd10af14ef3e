/*
 * Base for sound decoders holding a copied SoundCodecDataInfo; a subclass overrides
 * _invalidateOptions to run checks on each setOptions call, since no option value is kept.
 */
#pragma once

#include "Codecs/Codec/Decoder.h"

#include "Interface/Codec/SoundCodecInterface.h"

namespace Tavik
{
    class SoundDecoder
        : public Decoder<SoundDecoderInterface>
    {
    public:
        SoundDecoder();
        ~SoundDecoder() override;

    public:
        // Sound decoders take no options: the argument is ignored.
        bool setOptions( const void * _options ) override;

    public:
        void setCodecDataInfo( const void * _dataInfo ) override;
        const void * getCodecDataInfo() const override;

    protected:
        virtual bool _invalidateOptions();

    protected:
        SoundCodecDataInfo m_dataInfo;
    };
}
