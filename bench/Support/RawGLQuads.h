#pragma once

#include <cstdint>

struct SDL_Window;

namespace DovalineBench
{
    // The least OpenGL that draws a frame of textured quads: a hidden window with a context of
    // its own, one program that maps window pixels to clip space, one texture, a vertex buffer
    // refilled each frame and a fixed index buffer. The baseline the engine's
    // drawing is measured against. Vertices are 32 bytes: x, y, z, ARGB colour, u, v, u2, v2.
    class RawGLQuads
    {
    public:
        RawGLQuads() = default;
        ~RawGLQuads();

        RawGLQuads( const RawGLQuads & ) = delete;
        RawGLQuads & operator = ( const RawGLQuads & ) = delete;

    public:
        // False when no window or context can be had. _texels are 32-bit BGRA.
        bool open( int _width, int _height, const std::uint32_t * _texels, int _textureWidth, int _textureHeight, std::uint32_t _maxQuads );

        // Source and destination blend factors, GL's own.
        void setBlend( std::uint32_t _source, std::uint32_t _destination );

        void clear();
        // One upload, and draw calls of a few hundred quads.
        void draw( const void * _vertices, std::uint32_t _quads );
        void swap();

    private:
        SDL_Window * m_window = nullptr;
        void * m_context = nullptr;
        void * m_previous = nullptr;
        SDL_Window * m_previousWindow = nullptr;
        std::uint32_t m_program = 0;
        std::uint32_t m_texture = 0;
        std::uint32_t m_buffers[2] = {0, 0};
    };
}
