#pragma once

#include "Foundation/PixelFormat.h"

#include <cstdint>

namespace Tavik
{
    namespace Helper
    {
        // The smallest power of two at or above _value; 0 for 0 and for values above 2^31.
        uint32_t nextPowerOfTwo( uint32_t _value );

        // Bytes a texture of that size and format takes, its sides raised to powers of two; 0 for a
        // format without a known layout. Callers pass each mipmap level's own size, depth 1 for a
        // plain texture.
        uint32_t getTextureMemorySize( uint32_t _width, uint32_t _height, uint32_t _channels, uint32_t _depth, PixelFormat _format );
    }
}
