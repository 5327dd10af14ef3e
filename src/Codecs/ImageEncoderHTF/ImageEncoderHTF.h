#pragma once

#include "Codecs/Codec/PickEncoder.h"

#include "Interface/File/ArchivatorInterface.h"

#include "Foundation/PixelFormat.h"

#include <cstdint>

namespace Tavik
{
    // "htfImage": writes a mip chain of DXT1, ETC1 or PVRTC 4-bit RGB blocks, each level one
    // lz4 archive block. The data info is an ImageCodecDataInfo; the option word is not used.
    class ImageEncoderHTF
        : public PickEncoder
    {
    public:
        static const std::uint32_t magic = 0x31465448;
        static const std::uint32_t version = 2;

        // The file's format code of a pixel format and back; 0 stands for every other format.
        static std::uint32_t codeOfPixelFormat( PixelFormat _format );
        static PixelFormat pixelFormatOfCode( std::uint32_t _code );

    public:
        ImageEncoderHTF();
        ~ImageEncoderHTF() override;

    public:
        std::size_t encode( const void * _buffer, const void * _dataInfo ) override;

    protected:
        bool _initialize() override;

    protected:
        ArchivatorInterfacePtr m_archivator;
    };
}
