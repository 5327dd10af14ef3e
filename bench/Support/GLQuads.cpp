/*
 * Sets up, runs and tears down a bare OpenGL path for frames of textured quads. open first
 * releases anything from an earlier open, then builds a hidden window and context, a program
 * mapping pixels to clip space, the texture and a fixed quad index buffer, and leaves all of them
 * bound. frame relies on that bound state: it only refills the vertex buffer and issues draws.
 * close_, run by open and the destructor, deletes the GL objects while this object's context is
 * current, then makes the previously current context current again.
 */
#include "Support/GLQuads.h"

#include "Host/Direct3D9/HostGL.h"
#include "Host/Window/HostWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Tavik
{
    namespace
    {
        GLuint s_compile( GLenum _type, const char * _source )
        {
            GLuint shader = HostGL::glCreateShader( _type );
            HostGL::glShaderSource( shader, 1, &_source, nullptr );
            HostGL::glCompileShader( shader );

            return shader;
        }

        // Quads as two triangles in the order the engine's index buffers use.
        template<class T>
        std::vector<T> s_quadIndices( std::uint32_t _quads )
        {
            // Sized in size_t so the index count cannot wrap in 32 bits. Quad q uses vertices 4q
            // to 4q+3; for example, quad 2 gives b = 8 and indices 8, 11, 9, 9, 11, 10.
            std::vector<T> indices( static_cast<std::size_t>(_quads) * 6 );
            for( std::uint32_t quad = 0; quad != _quads; ++quad )
            {
                const T b = static_cast<T>(quad * 4);
                const T pattern[6] = {b, static_cast<T>(b + 3), static_cast<T>(b + 1), static_cast<T>(b + 1), static_cast<T>(b + 3), static_cast<T>(b + 2)};
                std::copy( pattern, pattern + 6, indices.begin() + static_cast<std::ptrdiff_t>(quad) * 6 );
            }

            return indices;
        }
    }

    GLQuads::~GLQuads()
    {
        this->close_();
    }

    const char * GLQuads::open( int _width, int _height, const std::uint32_t * _texels, int _textureWidth, int _textureHeight, std::uint32_t _quads, std::uint32_t _quadsPerDraw )
    {
        // Frees whatever an earlier open made, so open can run again on the same object.
        this->close_();

        if( HostWindow::initializeVideo() == false )
        {
            return "no video";
        }

        // The attributes apply to the next context SDL creates, so they are set before the window
        // and context. The compatibility profile lets attribute pointers work without a vertex
        // array object.
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 3 );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 3 );

        // Read before the new context becomes current, so close_ can hand the caller's context
        // back.
        m_previous = SDL_GL_GetCurrentContext();
        m_previousWindow = SDL_GL_GetCurrentWindow();

        m_window = SDL_CreateWindow( "GLQuads", 0, 0, _width, _height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
        m_context = m_window != nullptr ? SDL_GL_CreateContext( m_window ) : nullptr;

        const char * missing = nullptr;
        // On failure, the window or context already made stays owned here and is released by the
        // next open or by the destructor.
        if( m_context == nullptr || HostGL::load( &missing ) == false )
        {
            return "no OpenGL context";
        }

        // No vertical sync, so a swap does not wait for the display.
        SDL_GL_SetSwapInterval( 0 );

        // u_scale holds 2/width and 2/height, so x maps to x*2/width-1 and y is flipped. With
        // width 512, x values 0, 256 and 512 land at -1, 0 and 1, and y 0 is the top edge.
        const char * vertexSource =
            "#version 120\n"
            "uniform vec4 u_scale;\n"
            "attribute vec3 a_position; attribute vec4 a_color; attribute vec2 a_uv;\n"
            "varying vec4 v_color; varying vec2 v_uv;\n"
            "void main() { gl_Position = vec4(a_position.x * u_scale.x - 1.0, 1.0 - a_position.y * u_scale.y, 0.0, 1.0); v_color = a_color; v_uv = a_uv; }\n";
        const char * fragmentSource =
            "#version 120\n"
            "uniform sampler2D u_texture; varying vec4 v_color; varying vec2 v_uv;\n"
            "void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_color; }\n";

        m_program = HostGL::glCreateProgram();
        HostGL::glAttachShader( m_program, s_compile( GL_VERTEX_SHADER, vertexSource ) );
        HostGL::glAttachShader( m_program, s_compile( GL_FRAGMENT_SHADER, fragmentSource ) );
        // Attribute locations take effect only at link, so they are bound before glLinkProgram; 0,
        // 1 and 2 match the pointers set below.
        HostGL::glBindAttribLocation( m_program, 0, "a_position" );
        HostGL::glBindAttribLocation( m_program, 1, "a_color" );
        HostGL::glBindAttribLocation( m_program, 2, "a_uv" );
        HostGL::glLinkProgram( m_program );
        // glUniform acts on the current program, so the program is made current first; sampler 0
        // is the unit the texture is bound to.
        HostGL::glUseProgram( m_program );
        HostGL::glUniform1i( HostGL::glGetUniformLocation( m_program, "u_texture" ), 0 );
        HostGL::glUniform4f( HostGL::glGetUniformLocation( m_program, "u_scale" ), 2.f / static_cast<float>(_width), 2.f / static_cast<float>(_height), 0.f, 0.f );

        glGenTextures( 1, &m_texture );
        glBindTexture( GL_TEXTURE_2D, m_texture );
        glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA8, _textureWidth, _textureHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, _texels );
        glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR );
        glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );

        // Both buffers stay bound after open. frame uploads into the array buffer and draws from
        // the element buffer without binding either.
        HostGL::glGenBuffers( 2, m_buffers );
        HostGL::glBindBuffer( GL_ARRAY_BUFFER, m_buffers[0] );
        HostGL::glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, m_buffers[1] );
        HostGL::glEnableVertexAttribArray( 0 );
        HostGL::glEnableVertexAttribArray( 1 );
        HostGL::glEnableVertexAttribArray( 2 );
        // Offsets 0, 12 and 16 into each RenderVertex2D give the position as three floats, the
        // colour as four bytes, and uv. Size GL_BGRA reads the colour bytes in B,G,R,A order,
        // normalised to 0..1.
        HostGL::glVertexAttribPointer( 0, 3, GL_FLOAT, GL_FALSE, sizeof( RenderVertex2D ), reinterpret_cast<const void *>(0) );
        HostGL::glVertexAttribPointer( 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof( RenderVertex2D ), reinterpret_cast<const void *>(12) );
        HostGL::glVertexAttribPointer( 2, 2, GL_FLOAT, GL_FALSE, sizeof( RenderVertex2D ), reinterpret_cast<const void *>(16) );

        // 16384 quads use vertices up to 65535, the largest 16-bit index; one more quad needs
        // 65536, so above that count the indices are 32 bits.
        m_wideIndices = _quads > 16384;
        m_quadsPerDraw = _quadsPerDraw;

        if( m_wideIndices == true )
        {
            std::vector<std::uint32_t> indices = s_quadIndices<std::uint32_t>( _quads );
            HostGL::glBufferData( GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof( std::uint32_t ), indices.data(), GL_STATIC_DRAW );
        }
        else
        {
            std::vector<std::uint16_t> indices = s_quadIndices<std::uint16_t>( _quads );
            HostGL::glBufferData( GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof( std::uint16_t ), indices.data(), GL_STATIC_DRAW );
        }

        glEnable( GL_BLEND );
        glBlendFunc( GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA );
        glViewport( 0, 0, _width, _height );

        return nullptr;
    }

    void GLQuads::frame( const RenderVertex2D * _vertices, std::uint32_t _quads )
    {
        glClearColor( 0.f, 0.f, 0.f, 1.f );
        glClear( GL_COLOR_BUFFER_BIT );

        // _quads must not exceed the count given to open, because the index buffer holds indices
        // for that many quads only.
        HostGL::glBufferData( GL_ARRAY_BUFFER, static_cast<std::size_t>(_quads) * 4 * sizeof( RenderVertex2D ), _vertices, GL_STREAM_DRAW );

        const GLenum indexType = m_wideIndices == true ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const std::size_t indexSize = m_wideIndices == true ? sizeof( std::uint32_t ) : sizeof( std::uint16_t );
        // Zero quads per draw means one call for the whole frame; if _quads is also 0, the loop
        // below never runs.
        const std::uint32_t quadsPerDraw = m_quadsPerDraw != 0 ? m_quadsPerDraw : _quads;

        for( std::uint32_t first = 0; first < _quads; first += quadsPerDraw )
        {
            // The last call takes the remainder. For example, 1200 quads at 500 per draw give
            // calls of 500, 500 and 200 quads at byte offsets 0, 6000 and 12000 with 16-bit
            // indices (first times 6 times 2).
            const std::uint32_t count = std::min( quadsPerDraw, _quads - first );

            glDrawElements( GL_TRIANGLES, static_cast<GLsizei>(count * 6), indexType, reinterpret_cast<const void *>(static_cast<std::uintptr_t>(first) * 6 * indexSize) );
        }

        SDL_GL_SwapWindow( m_window );

        glFinish();
    }

    void GLQuads::close_()
    {
        // GL objects are deleted while their context is still current, before the context itself
        // goes.
        if( m_context != nullptr )
        {
            HostGL::glDeleteBuffers( 2, m_buffers );
            glDeleteTextures( 1, &m_texture );
            HostGL::glDeleteProgram( m_program );
            SDL_GL_DeleteContext( m_context );
            m_context = nullptr;
        }

        if( m_window != nullptr )
        {
            SDL_DestroyWindow( m_window );
            m_window = nullptr;
        }

        if( m_previous != nullptr )
        {
            SDL_GL_MakeCurrent( m_previousWindow, m_previous );
            m_previous = nullptr;
            m_previousWindow = nullptr;
        }
    }
}
