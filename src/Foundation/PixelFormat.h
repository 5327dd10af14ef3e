#pragma once

#include <cstdint>

namespace Tavik
{
    // The engine's pixel formats, with the numbers that images and codecs carry. The render system
    // has a device format for PF_L8 to PF_G16R16; the compressed mobile formats have none.
    enum PixelFormat : std::uint32_t
    {
        PF_UNKNOWN = 0,
        PF_L8 = 1,
        PF_A8 = 3,
        PF_A4L4 = 4,
        PF_A8L8 = 5,
        PF_R5G6B5 = 6,
        PF_A4R4G4B4 = 8,
        PF_A1R5G5B5 = 9,
        PF_R8G8B8 = 10,
        PF_A8R8G8B8 = 12,
        PF_DXT1 = 17,
        PF_DXT2 = 18,
        PF_DXT3 = 19,
        PF_DXT4 = 20,
        PF_DXT5 = 21,
        PF_X8R8G8B8 = 26,
        PF_R3G3B2 = 31,
        PF_G16R16 = 34,
        PF_ETC1 = 38,
        PF_PVRTC4_RGB = 39,
        PF_PVRTC4_RGBA = 40
    };
}
