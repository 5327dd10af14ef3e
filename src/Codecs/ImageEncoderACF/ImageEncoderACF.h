#pragma once

#include "Codecs/Codec/PickEncoder.h"

#include "Interface/File/ArchivatorInterface.h"

#include <cstdint>

namespace Tavik
{
    // "acfImage": writes alpha levels, each one lz4 archive block of the level's texture size.
    // The data info is an ImageCodecDataInfo; the option word is not used.
    class ImageEncoderACF
        : public PickEncoder
    {
    public:
        static const std::uint32_t magic = 0x31464341;
        static const std::uint32_t version = 1;

    public:
        ImageEncoderACF();
        ~ImageEncoderACF() override;

    public:
        std::size_t encode( const void * _buffer, const void * _dataInfo ) override;

    protected:
        bool _initialize() override;

    protected:
        ArchivatorInterfacePtr m_archivator;
    };
}
