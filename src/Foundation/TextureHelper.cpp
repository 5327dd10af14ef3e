/*
 * Estimates texture memory: each side is raised to the next power of two, and the byte count
 * follows the pixel format's layout, bytes per pixel for plain formats and bytes per 4x4 block for
 * compressed ones.
 */
#include "Foundation/TextureHelper.h"

namespace Tavik
{
    namespace Helper
    {
        uint32_t nextPowerOfTwo( uint32_t _value )
        {
            if( _value == 0 )
            {
                return 0;
            }

            // Subtracting one keeps an exact power in place, and the shifts copy the top set bit
            // into every lower bit. Example: 5 gives 4, then 7, then 8; 8 stays 8.
            uint32_t value = _value - 1;
            value |= value >> 1;
            value |= value >> 2;
            value |= value >> 4;
            value |= value >> 8;
            value |= value >> 16;

            return value + 1;
        }

        namespace
        {
            uint32_t s_blocks4( uint32_t _value )
            {
                return (_value + 3) / 4;
            }
        }

        uint32_t getTextureMemorySize( uint32_t _width, uint32_t _height, uint32_t _channels, uint32_t _depth, PixelFormat _format )
        {
            uint32_t W = nextPowerOfTwo( _width );
            uint32_t H = nextPowerOfTwo( _height );

            // 11, 13, 14, 27 and 28 have a size but no format of their own.
            switch( static_cast<uint32_t>(_format) )
            {
            case PF_UNKNOWN:
                return _width * _height * _channels * _depth;
            case PF_L8:
            case PF_A8:
                return W * H * _depth;
            case PF_R8G8B8:
            case 11:
                return 3 * W * H * _depth;
            case PF_A8R8G8B8:
            case 13:
            case 14:
            case PF_X8R8G8B8:
            case 27:
            case 28:
                return 4 * W * H * _depth;
            case PF_DXT1:
            case PF_ETC1:
                // Example: 100x60 raises to 128x64, that is 32 by 16 blocks; at 8 bytes each 4096
                // bytes, at 16 bytes 8192.
                return 8 * s_blocks4( W ) * s_blocks4( H ) * _depth;
            case PF_DXT2:
            case PF_DXT3:
            case PF_DXT4:
            case PF_DXT5:
                return 16 * s_blocks4( W ) * s_blocks4( H ) * _depth;
            case PF_PVRTC4_RGB:
            case PF_PVRTC4_RGBA:
                {
                    // At least two blocks per side, and this case does not multiply by _depth: a
                    // 4x4 texture counts 2x2 blocks, 32 bytes.
                    uint32_t bw = W / 4 > 2 ? W / 4 : 2;
                    uint32_t bh = H / 4 > 2 ? H / 4 : 2;
                    return 8 * bw * bh;
                }
            default:
                break;
            }

            return 0;
        }
    }
}
