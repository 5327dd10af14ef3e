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
        // Reads bufferSize bytes, the next level; 0 when the file holds fewer, or when the
        // stream stands at the start of a level of another size.
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        // Whether the mip chain of the data info fits the file from _dataStart on; logs under
        // _method when it does not.
        bool checkData_( const char * _method, std::uint64_t _dataStart );

        // Whether an image of the data info's size and format has _mipmaps levels (no more than
        // halving down to 1 x 1 gives) and the file holds them all from _dataStart on.
        bool holdsLevels_( std::uint32_t _mipmaps, std::uint64_t _dataStart ) const;

        // The size of the level that starts at _position, with its index in _level; 0 when no
        // level of the data info starts there.
        std::uint64_t levelSizeAt_( std::uint64_t _position, std::uint32_t & _level ) const;

    protected:
        virtual const char * getDecoderName_() const = 0;
    };
}
