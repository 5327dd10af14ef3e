#pragma once

#include "Codecs/Codec/ImageDecoder.h"

#include <cstdint>

namespace Tavik
{
    // What the decoders of block-compressed files share: the data is copied as it is, level
    // after level from where the previous call stopped, and only when the file holds it all.
    class CompressedImageDecoder
        : public ImageDecoder
    {
    public:
        CompressedImageDecoder();
        ~CompressedImageDecoder() override;

    public:
        // Reads bufferSize bytes, the next level; 0 when the file holds fewer.
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        // Whether the mip chain of the data info fits the file from _dataStart on; logs under
        // _method when it does not.
        bool checkData_( const char * _method, std::uint64_t _dataStart );

    protected:
        virtual const char * getDecoderName_() const = 0;
    };
}
