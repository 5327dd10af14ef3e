#pragma once

#include "Interface/RenderVertex2D.h"

#include <cstdint>

namespace Tavik
{
    // The least OpenGL that draws a frame of textured quads, the floor the engine's drawing is
    // measured against: one program, one texture, two buffers, one draw call, straight into a
    // window of its own. Each frame clears, uploads the vertices, draws, swaps and waits for
    // the GPU (the software renderer returns before drawing otherwise).
    class MinimalGLSprites
    {
    public:
        MinimalGLSprites();
        ~MinimalGLSprites();

        MinimalGLSprites( const MinimalGLSprites & ) = delete;
        MinimalGLSprites & operator = ( const MinimalGLSprites & ) = delete;

    public:
        // A window of _width x _height, the texture of _texels (B,G,R,A bytes, _textureWidth x
        // _textureHeight) and the quad indices for _quads quads. Null, or what was missing.
        const char * open( int _width, int _height, const std::uint32_t * _texels, int _textureWidth, int _textureHeight, std::uint32_t _quads );

        // _quads quads of four vertices each, in the order the quad indices expect.
        void frame( const RenderVertex2D * _vertices, std::uint32_t _quads );

    private:
        void close_();

    private:
        struct Data;
        Data * m_data;
    };
}
