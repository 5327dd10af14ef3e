/*
 * Base for pick encoders with one u32 option word, kept in m_options for subclasses once
 * _invalidateOptions is called.
 */
#pragma once

#include "Codecs/Codec/Encoder.h"

#include "Interface/Codec/PickCodecInterface.h"

#include <cstdint>

namespace Tavik
{
    class PickEncoder
        : public Encoder<PickEncoderInterface>
    {
    public:
        PickEncoder();
        ~PickEncoder() override;

    public:
        bool setOptions( const void * _options ) override;

    protected:
        virtual bool _invalidateOptions();

    protected:
        std::uint32_t m_options;
    };
}
