#pragma once

#include "Codecs/Codec/ImageDecoder.h"

#include <cstdint>

namespace Tavik
{
    struct ImageDecoderJPEGState;

    // "jpegImage": JPEG files through libjpeg, always delivered as four bytes B, G, R and an
    // opaque alpha; gray files too. Estimates the quality the file was saved with.
    class ImageDecoderJPEG
        : public ImageDecoder
    {
    public:
        ImageDecoderJPEG();
        ~ImageDecoderJPEG() override;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        bool _initialize() override;
        void _finalize() override;
        bool _rewind() override;
        bool _prepareData() override;

    protected:
        void createObject_();
        void destroyObject_();
        bool readHeader_();
        bool readRows_( std::uint8_t * _buffer );

    protected:
        // The library's decompression record, error manager and recovery point, kept apart so
        // that the library's headers stay in this codec's source.
        ImageDecoderJPEGState * m_state;

        // The header was read and the rows are next.
        bool m_ready;
    };
}
