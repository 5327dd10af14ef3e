#pragma once

#include "Interface/Render/RenderVertex2D.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // A sprite of the sprite benchmarks: where it is, how it moves each frame, its colour.
    struct SpriteMotion
    {
        float x, y;
        float dx, dy;
        std::uint32_t color;
    };

    // _count sprites of _size placed and set moving from a fixed seed inside _width x _height.
    std::vector<SpriteMotion> makeSpriteMotions( std::uint32_t _count, std::uint32_t _width, std::uint32_t _height );

    // One frame's move, bouncing at the edges of _width x _height.
    void stepSpriteMotion( SpriteMotion & _motion, std::uint32_t _width, std::uint32_t _height, float _size );

    // The four corners of the sprite's quad, in the order the quad indices expect, with the
    // texture rectangle _uv (left, top, right, bottom).
    void writeSpriteQuad( RenderVertex2D * _vertices, const SpriteMotion & _motion, float _size, std::uint32_t _color, const float * _uv );
}
