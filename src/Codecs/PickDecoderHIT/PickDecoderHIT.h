#pragma once

#include "Codecs/Codec/PickDecoder.h"

#include "Interface/File/ArchivatorInterface.h"

namespace Tavik
{
    // "hitPick": a hit mask's whole mip buffer, one lz4 archive block decoded in one call.
    class PickDecoderHIT
        : public PickDecoder
    {
    public:
        PickDecoderHIT();
        ~PickDecoderHIT() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        bool _initialize() override;
        bool _prepareData() override;

    protected:
        ArchivatorInterfacePtr m_archivator;
    };
}
