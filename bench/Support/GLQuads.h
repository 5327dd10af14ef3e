#pragma once

#include "Interface/Render/RenderVertex2D.h"

#include <cstdint>

struct SDL_Window;

namespace Tavik
{
    // The least OpenGL that draws a frame of textured quads, the floor the engine's drawing is
    // measured against: a hidden window with a context of its own, one program that maps window
    // pixels to clip space, one texture, a vertex buffer refilled each frame and a fixed index
    // buffer of indices as narrow as the quads allow (16 bits up to 16384 quads). Each frame
    // clears, uploads the vertices, draws, swaps and waits for the GPU (the software renderer
    // returns before drawing otherwise).
    class GLQuads
    {
    public:
        GLQuads() = default;
        ~GLQuads();

        GLQuads( const GLQuads & ) = delete;
        GLQuads & operator = ( const GLQuads & ) = delete;

    public:
        // A window of _width x _height, the texture of _texels (B,G,R,A bytes, _textureWidth x
        // _textureHeight) and the quad indices for _quads quads, drawn _quadsPerDraw quads per
        // draw call (0: all of a frame in one call). Null, or what was missing.
        const char * open( int _width, int _height, const std::uint32_t * _texels, int _textureWidth, int _textureHeight, std::uint32_t _quads, std::uint32_t _quadsPerDraw = 0 );

        // _quads quads of four vertices each, in the order the quad indices expect.
        void frame( const RenderVertex2D * _vertices, std::uint32_t _quads );

    private:
        void close_();

    private:
        SDL_Window * m_window = nullptr;
        void * m_context = nullptr;
        void * m_previous = nullptr;
        SDL_Window * m_previousWindow = nullptr;
        std::uint32_t m_program = 0;
        std::uint32_t m_texture = 0;
        std::uint32_t m_buffers[2] = {0, 0};
        std::uint32_t m_quadsPerDraw = 0;
        bool m_wideIndices = false;
    };
}
