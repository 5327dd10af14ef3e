#include "Codecs/Codec/ImageCodecHelper.h"

#include <cstddef>

namespace Tavik
{
    namespace Helper
    {
        bool imageExpand1to4( void * _buffer, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch )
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
    }
}
