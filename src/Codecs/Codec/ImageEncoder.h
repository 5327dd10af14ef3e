/*
 * Base for image encoders: setOptions copies an ImageCodecOptions into m_options, then calls the
 * virtual _invalidateOptions so a subclass can check or apply them.
 */
#pragma once

#include "Codecs/Codec/Encoder.h"

#include "Interface/Codec/ImageCodecInterface.h"

namespace Tavik
{
    class ImageEncoder
        : public Encoder<ImageEncoderInterface>
    {
    public:
        ImageEncoder();
        ~ImageEncoder() override;

    public:
        bool setOptions( const void * _options ) override;

    protected:
        virtual bool _invalidateOptions();

    protected:
        ImageCodecOptions m_options;
    };
}
