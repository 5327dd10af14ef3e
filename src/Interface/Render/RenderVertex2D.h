#pragma once

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"

#include <cstdint>

namespace Tavik
{
    // The one vertex layout of 2D drawing: it goes unchanged into the vertex buffer, declared
    // to the device as format 0x242 (position, diffuse colour, two coordinate sets), 32 bytes.
    struct RenderVertex2D
    {
        mt::vec3f position;
        // Packed ARGB, alpha in the top byte.
        std::uint32_t color;
        mt::vec2f uv;
        // Read by texture stage 1 of the two-texture stages.
        mt::vec2f uv2;
    };

    static_assert( sizeof( RenderVertex2D ) == 32, "the device reads 32-byte vertices" );

    typedef std::uint16_t RenderIndices2D;

    // Vertex declaration of RenderVertex2D.
    static constexpr std::uint32_t RENDER_VERTEX2D_FORMAT = 0x242;
    static constexpr std::uint32_t RENDER_VERTEX2D_STRIDE = 32;
}
