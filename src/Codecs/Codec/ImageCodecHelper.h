#pragma once

#include <cstdint>

namespace Tavik
{
    namespace Helper
    {
        // Widen rows in place after 1-byte or 3-byte pixels were written at the start of each
        // row, rows _pitch bytes apart. Walked from the last byte back, so nothing is
        // overwritten before it is read. A pitch below 4 x width would run a row into the next
        // one: such a call writes nothing and answers false.

        // Byte x of a row becomes byte 3 (alpha) of pixel x; bytes 0 to 2 are not written.
        bool imageExpand1to4( void * _buffer, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch );

        // B, G, R of pixel x come from bytes 3x to 3x + 2; alpha becomes 255.
        bool imageExpand3to4( void * _buffer, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch );

        // Bytes of a mip chain of block-compressed data as a file stores it, level i being
        // max(1, width >> i) by max(1, height >> i): DXT1 and ETC1 8 bytes per 4 x 4 block,
        // DXT2 to DXT5 16, PVRTC 4 bits per pixel of at least 8 x 8. 0 for any other format and
        // for more than 32 levels, which no texture has.
        std::uint64_t getCompressedMipmapsSize( std::uint32_t _format, std::uint32_t _width, std::uint32_t _height, std::uint32_t _mipmaps );

        // Bytes of level _level alone of that chain; 0 for any other format or a level past 31.
        std::uint64_t getCompressedLevelSize( std::uint32_t _format, std::uint32_t _width, std::uint32_t _height, std::uint32_t _level );
    }
}
