/*
 * Draws a frame of textured quads through plain OpenGL in one draw call, keeping its window,
 * contexts and GL handles in a Data block that open allocates. open releases any earlier block,
 * builds a hidden window and context, writes the window's half sizes into the vertex shader text,
 * and leaves the program, texture and both buffers bound. frame depends on that bound state.
 * close_ deletes the GL objects while this object's context is current, restores the previously
 * current context and frees the block.
 */
#include "MinimalGLSprites.h"

#include "Host/Direct3D9/HostGL.h"
#include "Host/Window/HostWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tavik
{
    // Fields start null or zero, so close_ can tell how far a failed open got.
    struct MinimalGLSprites::Data
    {
        SDL_Window * window = nullptr;
        SDL_GLContext context = nullptr;
        SDL_GLContext previous = nullptr;
        SDL_Window * previousWindow = nullptr;
        GLuint program = 0;
        GLuint texture = 0;
        GLuint buffers[2] = {0, 0};
    };

    namespace
    {
        GLuint s_compile( GLenum _type, const std::string & _source )
        {
            GLuint shader = HostGL::glCreateShader( _type );
            const char * source = _source.c_str();
            HostGL::glShaderSource( shader, 1, &source, nullptr );
            HostGL::glCompileShader( shader );

            return shader;
        }
    }

    MinimalGLSprites::MinimalGLSprites()
        : m_data( nullptr )
    {
    }

    MinimalGLSprites::~MinimalGLSprites()
    {
        this->close_();
    }

    const char * MinimalGLSprites::open( int _width, int _height, const std::uint32_t * _texels, int _textureWidth, int _textureHeight, std::uint32_t _quads )
    {
        this->close_();

        if( HostWindow::initializeVideo() == false )
        {
            return "no video";
        }

        // Allocated only after video starts, so a "no video" return leaves m_data null and close_
        // has nothing to free.
        m_data = new Data();

        SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 3 );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 3 );

        // Read before the new context becomes current, so close_ can restore the caller's context.
        m_data->previous = SDL_GL_GetCurrentContext();
        m_data->previousWindow = SDL_GL_GetCurrentWindow();
        m_data->window = SDL_CreateWindow( "MinimalGLSprites", 0, 0, _width, _height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
        m_data->context = m_data->window != nullptr ? SDL_GL_CreateContext( m_data->window ) : nullptr;

        const char * missing = nullptr;
        // This return keeps the block allocated; close_ frees it later and skips the GL deletes if
        // no context was made.
        if( m_data->context == nullptr || HostGL::load( &missing ) == false )
        {
            return "no OpenGL context";
        }

        SDL_GL_SetSwapInterval( 0 );

        // Integer halves written as float literals: width 512 gives "256.0", so x 0 maps to -1 and
        // 512 to 1, with y flipped so 0 is the top. An odd width such as 513 also gives "256.0".
        const std::string halfWidth = std::to_string( _width / 2 ) + ".0";
        const std::string halfHeight = std::to_string( _height / 2 ) + ".0";

        const std::string vertexSource =
            "#version 120\n"
            "attribute vec3 a_position; attribute vec4 a_color; attribute vec2 a_uv;\n"
            "varying vec4 v_color; varying vec2 v_uv;\n"
            "void main() { gl_Position = vec4(a_position.x / " + halfWidth + " - 1.0, 1.0 - a_position.y / " + halfHeight + ", 0.0, 1.0); v_color = a_color; v_uv = a_uv; }\n";
        const std::string fragmentSource =
            "#version 120\n"
            "uniform sampler2D u_texture; varying vec4 v_color; varying vec2 v_uv;\n"
            "void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_color; }\n";

        GLuint program = HostGL::glCreateProgram();
        m_data->program = program;
        HostGL::glAttachShader( program, s_compile( GL_VERTEX_SHADER, vertexSource ) );
        HostGL::glAttachShader( program, s_compile( GL_FRAGMENT_SHADER, fragmentSource ) );
        // Locations bind only at link, so these calls come before glLinkProgram; they match the
        // pointer indices below.
        HostGL::glBindAttribLocation( program, 0, "a_position" );
        HostGL::glBindAttribLocation( program, 1, "a_color" );
        HostGL::glBindAttribLocation( program, 2, "a_uv" );
        HostGL::glLinkProgram( program );
        HostGL::glUseProgram( program );
        HostGL::glUniform1i( HostGL::glGetUniformLocation( program, "u_texture" ), 0 );

        glGenTextures( 1, &m_data->texture );
        glBindTexture( GL_TEXTURE_2D, m_data->texture );
        glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA8, _textureWidth, _textureHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, _texels );
        glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR );
        glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );

        HostGL::glGenBuffers( 2, m_data->buffers );
        HostGL::glBindBuffer( GL_ARRAY_BUFFER, m_data->buffers[0] );
        HostGL::glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, m_data->buffers[1] );
        HostGL::glEnableVertexAttribArray( 0 );
        HostGL::glEnableVertexAttribArray( 1 );
        HostGL::glEnableVertexAttribArray( 2 );
        // Offsets 0, 12 and 16 give the position as three floats, the colour as four bytes
        // normalised in B,G,R,A order (size GL_BGRA), and uv.
        HostGL::glVertexAttribPointer( 0, 3, GL_FLOAT, GL_FALSE, sizeof( RenderVertex2D ), reinterpret_cast<const void *>(0) );
        HostGL::glVertexAttribPointer( 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof( RenderVertex2D ), reinterpret_cast<const void *>(12) );
        HostGL::glVertexAttribPointer( 2, 2, GL_FLOAT, GL_FALSE, sizeof( RenderVertex2D ), reinterpret_cast<const void *>(16) );

        // 16-bit indices reach 16384 quads; the rest wraps, as a caller of this many never asks.
        std::vector<std::uint16_t> indices( _quads * 6 );
        // Quad q takes vertices 4q to 4q+3 as triangles (b, b+3, b+1) and (b+1, b+3, b+2); quad 1
        // gives 4, 7, 5, 5, 7, 6.
        for( std::uint32_t quad = 0; quad != _quads; ++quad )
        {
            std::uint16_t b = static_cast<std::uint16_t>(quad * 4);
            const std::uint16_t pattern[6] = {b, static_cast<std::uint16_t>(b + 3), static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 3), static_cast<std::uint16_t>(b + 2)};
            std::copy( pattern, pattern + 6, indices.begin() + quad * 6 );
        }
        // Two bytes per index.
        HostGL::glBufferData( GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW );

        glEnable( GL_BLEND );
        glBlendFunc( GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA );
        glViewport( 0, 0, _width, _height );

        return nullptr;
    }

    void MinimalGLSprites::frame( const RenderVertex2D * _vertices, std::uint32_t _quads )
    {
        // Call only after open has succeeded: this reads m_data and uses the program, texture and
        // buffers that open left bound.
        glClearColor( 0.f, 0.f, 0.f, 1.f );
        glClear( GL_COLOR_BUFFER_BIT );

        // _quads must not exceed open's count, because that count sized the index buffer.
        HostGL::glBufferData( GL_ARRAY_BUFFER, _quads * 4 * sizeof( RenderVertex2D ), _vertices, GL_STREAM_DRAW );

        // A null offset starts at the beginning of the element buffer still bound from open.
        glDrawElements( GL_TRIANGLES, static_cast<GLsizei>(_quads * 6), GL_UNSIGNED_SHORT, nullptr );
        SDL_GL_SwapWindow( m_data->window );

        glFinish();
    }

    void MinimalGLSprites::close_()
    {
        // Null when never opened or already closed, so repeated calls do nothing.
        if( m_data == nullptr )
        {
            return;
        }

        // GL objects are deleted before the context they belong to.
        if( m_data->context != nullptr )
        {
            HostGL::glDeleteBuffers( 2, m_data->buffers );
            glDeleteTextures( 1, &m_data->texture );
            HostGL::glDeleteProgram( m_data->program );
            SDL_GL_DeleteContext( m_data->context );
        }

        if( m_data->window != nullptr )
        {
            SDL_DestroyWindow( m_data->window );
        }

        // Makes the context that was current before open current again, with its window.
        if( m_data->previous != nullptr )
        {
            SDL_GL_MakeCurrent( m_data->previousWindow, m_data->previous );
        }

        delete m_data;
        m_data = nullptr;
    }
}
