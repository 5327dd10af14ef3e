#pragma once

#include "Codecs/Codec/VideoDecoder.h"

#include "Interface/File/ArchivatorInterface.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // "gvfVideo": a table of frames, each a card-ready DXT1, ETC1 or PVRTC texture in its own
    // lz4 archive block, decompressed straight into the video node's locked texture.
    class VideoDecoderGVF
        : public VideoDecoder
    {
    public:
        static const std::uint32_t magic = 0x2EFA8000;
        static const std::uint32_t version = 1;

    public:
        // The file's format code 0, 1, 2 as a pixel format; PF_UNKNOWN for any other.
        static PixelFormat pixelFormatOfCode( std::uint32_t _code );

    public:
        VideoDecoderGVF();
        ~VideoDecoderGVF() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    public:
        bool seek( float _timing ) override;
        float getTiming() const override;
        void setPitch( std::uint32_t _pitch ) override;
        EVideoDecoderReadState readNextFrame( float & _timing ) override;

    protected:
        bool _initialize() override;
        void _finalize() override;
        bool _prepareData() override;

    protected:
        ArchivatorInterfacePtr m_archivator;

        std::uint32_t m_frameIndex;
        std::uint32_t m_frameCount;
        float m_timing;

        std::vector<std::uint32_t> m_frameOffsets;
    };
}
