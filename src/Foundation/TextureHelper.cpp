#include "Foundation/TextureHelper.h"

namespace Tavik
{
    namespace Helper
    {
        namespace
        {
            uint32_t s_nextPowerOfTwo( uint32_t _value )
            {
                if( _value == 0 )
                {
                    return 0;
                }

                uint32_t value = _value - 1;
                value |= value >> 1;
                value |= value >> 2;
                value |= value >> 4;
                value |= value >> 8;
                value |= value >> 16;

                return value + 1;
            }

            uint32_t s_blocks4( uint32_t _value )
            {
                return (_value + 3) / 4;
            }
        }

        uint32_t getTextureMemorySize( uint32_t _width, uint32_t _height, uint32_t _channels, uint32_t _depth, PixelFormat _format )
        {
            uint32_t W = s_nextPowerOfTwo( _width );
            uint32_t H = s_nextPowerOfTwo( _height );

            switch( _format )
            {
            case 0:
                return _width * _height * _channels * _depth;
            case 1:
            case 3:
                return W * H * _depth;
            case 10:
            case 11:
                return 3 * W * H * _depth;
            case 12:
            case 13:
            case 14:
            case 26:
            case 27:
            case 28:
                return 4 * W * H * _depth;
            case 17:
            case 38:
                return 8 * s_blocks4( W ) * s_blocks4( H ) * _depth;
            case 18:
            case 19:
            case 20:
            case 21:
                return 16 * s_blocks4( W ) * s_blocks4( H ) * _depth;
            case 39:
            case 40:
                {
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
