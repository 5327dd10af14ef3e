#pragma once

#include <cstdint>

namespace Tavik
{
    // The engine's pixel-format number; 0 means none. The render system maps 1 to 34 to its
    // device formats; 38 is ETC1, 39 and 40 are PVRTC 4 bits per pixel (RGB, RGBA).
    typedef uint32_t PixelFormat;
}
