/*
 * Generates sprites from a fixed seed, moves them with bounces at the edges, and writes each one
 * as a four-vertex quad.
 */
#include "SpriteMotion.h"

namespace Tavik
{
    std::vector<SpriteMotion> makeSpriteMotions( std::uint32_t _count, std::uint32_t _width, std::uint32_t _height )
    {
        std::vector<SpriteMotion> motions;
        std::uint32_t seed = 12345;

        for( std::uint32_t index = 0; index != _count; ++index )
        {
            // Each call starts from the same seed, so runs repeat. x lies in 0 to _width-33, which
            // needs _width above 32.
            seed = seed * 1103515245u + 12345u;
            float x = static_cast<float>((seed >> 8) % (_width - 32));
            seed = seed * 1103515245u + 12345u;
            float y = static_cast<float>((seed >> 8) % (_height - 32));
            // dx uses bits 28-31 and dy bits 24-27 of the second seed: 0..15 minus 8, times 0.25,
            // gives -2 to 1.75 pixels per frame.
            float dx = static_cast<float>(int( seed >> 28 ) - 8) * 0.25f;
            float dy = static_cast<float>(int( (seed >> 24) & 15 ) - 8) * 0.25f;
            motions.push_back( SpriteMotion{x, y, dx, dy, 0x80000000u | (seed & 0x00FFFFFFu)} );
        }

        return motions;
    }

    void stepSpriteMotion( SpriteMotion & _motion, std::uint32_t _width, std::uint32_t _height, float _size )
    {
        _motion.x += _motion.dx;
        _motion.y += _motion.dy;

        // Only the direction flips and the position is not clamped, so a sprite may sit one step
        // past an edge until the next step.
        if( _motion.x < 0.f || _motion.x > float( _width ) - _size )
        {
            _motion.dx = -_motion.dx;
        }

        if( _motion.y < 0.f || _motion.y > float( _height ) - _size )
        {
            _motion.dy = -_motion.dy;
        }
    }

    void writeSpriteQuad( RenderVertex2D * _vertices, const SpriteMotion & _motion, float _size, std::uint32_t _color, const float * _uv )
    {
        const float corners[4][4] = {
            {_motion.x, _motion.y, _uv[0], _uv[1]},
            {_motion.x + _size, _motion.y, _uv[2], _uv[1]},
            {_motion.x + _size, _motion.y + _size, _uv[2], _uv[3]},
            {_motion.x, _motion.y + _size, _uv[0], _uv[3]}};

        // Corners go top-left, top-right, bottom-right, bottom-left, and uv2 repeats uv.
        for( const float * corner : corners )
        {
            _vertices->position = mt::vec3f( corner[0], corner[1], 0.f );
            _vertices->color = _color;
            _vertices->uv = mt::vec2f( corner[2], corner[3] );
            _vertices->uv2 = _vertices->uv;
            ++_vertices;
        }
    }
}
