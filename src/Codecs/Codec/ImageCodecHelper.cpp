/*
 * Helpers for the image codecs: two expanders widen rows a decoder wrote narrow to four bytes per
 * pixel in the same buffer, and getCompressedMipmapsSize sums getCompressedLevelSize over the
 * levels, which CompressedImageDecoder uses to check a file's length and to find the level at a
 * stream position.
 */
#include "Codecs/Codec/ImageCodecHelper.h"

#include "Foundation/PixelFormat.h"

#include <cstddef>

namespace Tavik
{
    namespace Helper
    {
        bool imageExpand1to4( void * _buffer, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch )
        {
            // Dividing the pitch instead of multiplying the width cannot overflow; e.g. width 10
            // with pitch 39 gives 9 and is refused.
            if( _pitch / 4 < _width )
            {
                return false;
            }

            std::uint8_t * buffer = static_cast<std::uint8_t *>(_buffer);

            for( std::uint32_t r = _height; r != 0; --r )
            {
                std::uint8_t * row = buffer + static_cast<std::size_t>(r - 1) * _pitch;

                for( std::uint32_t x = _width; x != 0; --x )
                {
                    // For x = 0 byte 3 takes byte 0; each write lands at 4x + 3, never on the
                    // bytes still to be read, which all lie below x.
                    row[(x - 1) * 4 + 3] = row[x - 1];
                }
            }

            return true;
        }

        bool imageExpand3to4( void * _buffer, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch )
        {
            if( _pitch / 4 < _width )
            {
                return false;
            }

            std::uint8_t * buffer = static_cast<std::uint8_t *>(_buffer);

            for( std::uint32_t r = _height; r != 0; --r )
            {
                std::uint8_t * row = buffer + static_cast<std::size_t>(r - 1) * _pitch;

                for( std::uint32_t x = _width; x != 0; --x )
                {
                    // The three bytes go into locals first because for x of 2 or less the write at
                    // 4x overlaps them; pixels still to be read all lie below 3x.
                    const std::uint8_t * src = row + (x - 1) * 3;
                    const std::uint8_t b = src[0];
                    const std::uint8_t g = src[1];
                    const std::uint8_t r8 = src[2];

                    std::uint8_t * dst = row + (x - 1) * 4;
                    dst[0] = b;
                    dst[1] = g;
                    dst[2] = r8;
                    dst[3] = 255;
                }
            }

            return true;
        }

        std::uint64_t getCompressedLevelSize( std::uint32_t _format, std::uint32_t _width, std::uint32_t _height, std::uint32_t _level )
        {
            // Shifting a 32-bit value by 32 or more is undefined, so later levels are refused.
            if( _level > 31 )
            {
                return 0;
            }

            const std::uint64_t width = (_width >> _level) != 0 ? (_width >> _level) : 1;
            const std::uint64_t height = (_height >> _level) != 0 ? (_height >> _level) : 1;

            switch( _format )
            {
            case PF_DXT1:
            case PF_ETC1:
                // E.g. DXT1 at 5 x 3: level 0 is 2 x 1 blocks, 16 bytes; level 1, at 2 x 1, is one
                // block, 8 bytes.
                return 8 * ((width + 3) / 4) * ((height + 3) / 4);
            case PF_DXT2:
            case PF_DXT3:
            case PF_DXT4:
            case PF_DXT5:
                return 16 * ((width + 3) / 4) * ((height + 3) / 4);
            case PF_PVRTC4_RGB:
            case PF_PVRTC4_RGBA:
                // E.g. 16 x 4 is padded to 16 x 8: 64 bytes.
                return (width < 8 ? 8 : width) * (height < 8 ? 8 : height) / 2;
            default:
                return 0;
            }
        }

        std::uint64_t getCompressedMipmapsSize( std::uint32_t _format, std::uint32_t _width, std::uint32_t _height, std::uint32_t _mipmaps )
        {
            if( _mipmaps > 32 )
            {
                return 0;
            }

            std::uint64_t total = 0;

            for( std::uint32_t level = 0; level != _mipmaps; ++level )
            {
                const std::uint64_t size = getCompressedLevelSize( _format, _width, _height, level );

                // One unknown level makes the whole chain 0 rather than a partial sum.
                if( size == 0 )
                {
                    return 0;
                }

                total += size;
            }

            return total;
        }
    }
}
