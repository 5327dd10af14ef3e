#pragma once

#include "Codecs/Codec/PickEncoder.h"

#include "Interface/File/ArchivatorInterface.h"

#include <cstdint>

namespace Tavik
{
    // "hitPick": writes a mip buffer the caller built (level 0 first, one byte a pixel) as a
    // hit-mask file; encode answers mipSize.
    class PickEncoderHIT
        : public PickEncoder
    {
    public:
        static const std::uint32_t magic = 0x31544948;
        static const std::uint32_t version = 5;

    public:
        PickEncoderHIT();
        ~PickEncoderHIT() override;

    public:
        std::size_t encode( const void * _buffer, const void * _dataInfo ) override;

    protected:
        bool _initialize() override;

    protected:
        ArchivatorInterfacePtr m_archivator;
    };
}
