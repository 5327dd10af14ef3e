#pragma once

#include "Codecs/Codec/ImageDecoder.h"

#include <cstdint>

struct png_struct_def;
struct png_info_def;

namespace Tavik
{
    // "pngImage": 8-bit, non-interlaced PNG files through libpng, delivered B, G, R (and A).
    // Gray gives one channel; colour, palette and gray with alpha give three or four.
    class ImageDecoderPNG
        : public ImageDecoder
    {
    public:
        ImageDecoderPNG();
        ~ImageDecoderPNG() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        bool _initialize() override;
        void _finalize() override;
        bool _rewind() override;
        bool _prepareData() override;

    protected:
        bool createStructures_( const char * _method );
        void destroyStructures_();

        // Reads the header chunks and asks for the delivered layout; false after a library
        // error or an image the engine does not read.
        bool readHeader_( const char * _method, bool _checkDepth );

        bool readRows_( std::uint8_t * _buffer, std::uint8_t * _row, std::uint32_t _mode );

    protected:
        png_struct_def * m_png;
        png_info_def * m_info;
        std::uint32_t m_rowBytes;

        // The header was read and the rows are next.
        bool m_ready;
    };
}
