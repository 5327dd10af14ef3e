// One frame of 10,000 small textured, alpha-blended quads: through the render system (one locked
// dynamic vertex buffer and index buffer, one draw call) against the same frame written directly
// in OpenGL. Both end each frame with a swap and a one-pixel read, so each frame is really drawn.
// Run with SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 where there is no display.

#include "Interface/Render/RenderSystemInterface.h"

#include "Support/Direct3D9Testing.h"
#include "Host/Direct3D9/HostGL.h"
#include "Host/Window/HostWindow.h"

#include <SDL2/SDL.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    using namespace Tavik;

    // A 512 by 512 target shared by both benchmarks.
    const int s_width = 512;
    const int s_height = 512;
    // 10000 quads need indices up to 39999, inside the 16-bit range both index buffers use.
    const std::uint32_t s_quads = 10000;
    const std::uint32_t s_vertices = s_quads * 4;
    const std::uint32_t s_indices = s_quads * 6;
    const float s_size = 6.f;

    // 32 bytes per vertex. The OpenGL path reads the position at offset 0, the colour at 12 and uv
    // at 16, and ignores u2 and v2.
    struct Vertex
    {
        float x, y, z;
        std::uint32_t color;
        float u, v;
        float u2, v2;
    };

    struct Placement
    {
        float x, y;
        std::uint32_t color;
    };

    // The same scattered quads for both frames, half-transparent, each with its own colour.
    const std::vector<Placement> & s_placements()
    {
        // Filled on first use, which falls inside the first timed iteration of whichever benchmark
        // runs first; later calls return the same vector.
        static std::vector<Placement> placements;
        if( placements.empty() == true )
        {
            std::uint32_t seed = 12345;
            for( std::uint32_t index = 0; index != s_quads; ++index )
            {
                seed = seed * 1103515245u + 12345u;
                // The range is 0 to 503, so a 6-pixel quad reaches at most 509, inside 512.
                float x = static_cast<float>((seed >> 8) % (s_width - 8));
                seed = seed * 1103515245u + 12345u;
                float y = static_cast<float>((seed >> 8) % (s_height - 8));
                // The alpha byte is forced to 0x80, and the low 24 bits come from the seed.
                placements.push_back( Placement{x, y, 0x80000000u | (seed & 0x00FFFFFFu)} );
            }
        }

        return placements;
    }

    void s_writeVertices( Vertex * _vertices )
    {
        // Corners are written top-left, top-right, bottom-right, bottom-left with uv 0 to 1 across
        // the texture. Called every frame in both benchmarks, so they do the same CPU work.
        for( const Placement & p : s_placements() )
        {
            *_vertices++ = Vertex{p.x, p.y, 0.f, p.color, 0.f, 0.f, 0.f, 0.f};
            *_vertices++ = Vertex{p.x + s_size, p.y, 0.f, p.color, 1.f, 0.f, 1.f, 0.f};
            *_vertices++ = Vertex{p.x + s_size, p.y + s_size, 0.f, p.color, 1.f, 1.f, 1.f, 1.f};
            *_vertices++ = Vertex{p.x, p.y + s_size, 0.f, p.color, 0.f, 1.f, 0.f, 1.f};
        }
    }

    void s_writeIndices( std::uint16_t * _indices )
    {
        for( std::uint32_t quad = 0; quad != s_quads; ++quad )
        {
            // Quad q gives b = 4q with triangles (b, b+3, b+1) and (b+1, b+3, b+2); the last quad,
            // 9999, gives b = 39996.
            std::uint16_t b = static_cast<std::uint16_t>(quad * 4);
            *_indices++ = b;
            *_indices++ = static_cast<std::uint16_t>(b + 3);
            *_indices++ = static_cast<std::uint16_t>(b + 1);
            *_indices++ = static_cast<std::uint16_t>(b + 1);
            *_indices++ = static_cast<std::uint16_t>(b + 3);
            *_indices++ = static_cast<std::uint16_t>(b + 2);
        }
    }

    void s_texels( std::uint32_t * _texels )
    {
        for( std::uint32_t index = 0; index != 64; ++index )
        {
            // Adding the row index alternates the two colours like a checkerboard: indices 1 and 8
            // get the first colour, indices 0 and 9 the second.
            _texels[index] = ((index + index / 8) & 1) != 0 ? 0xFFFFFFFFu : 0xC0808080u;
        }
    }

    void RenderSystemFrame( benchmark::State & _state )
    {
        // The window comes first, because the render window is created on top of it.
        HWND window = HostWindow::create( "DX9RenderSystemBench", s_width, s_height );

        RenderSystemInterface * rs = nullptr;
        serviceCreateRenderSystem( &rs );
        // The calls short-circuit, so initialize runs only when a window exists. A skipped run
        // returns before the timed loop.
        if( window == nullptr || rs->initialize() == false || rs->createRenderWindow( Resolution( s_width, s_height ), 32, false, window, false, 0, 0 ) == false )
        {
            _state.SkipWithError( "no render system" );
            return;
        }

        // The vertex buffer holds one frame of 40000 32-byte vertices; the index buffer holds
        // 60000 indices.
        VBHandle vertexBuffer = rs->createVertexBuffer( s_vertices, sizeof( Vertex ), true );
        IBHandle indexBuffer = rs->createIndexBuffer( s_indices, false );

        RenderImageInterfacePtr image = rs->createImage( 1, 8, 8, 4, 1, PF_A8R8G8B8 );
        std::int32_t pitch = 0;
        std::uint8_t * memory = static_cast<std::uint8_t *>(image->lock( &pitch, 0, Rect( 0, 0, 8, 8 ), false ));
        std::uint32_t texels[64];
        s_texels( texels );
        // The locked rows may be wider than 32 bytes, so each 8-texel row is copied at pitch
        // intervals.
        for( int y = 0; y != 8; ++y )
        {
            std::memcpy( memory + y * pitch, texels + y * 8, 32 );
        }
        image->unlock( 0 );

        // The states the render service sends for a "BlendSprite" material.
        mt::mat4f identity;
        mt::ident_m4( identity );
        mt::mat4f projection;
        rs->makeProjectionOrthogonal( projection, Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ), -1.f, 1.f );
        rs->setWorldMatrix( identity );
        rs->setModelViewMatrix( identity );
        rs->setProjectionMatrix( projection );
        rs->setVertexDeclaration( 32, 0x242 );
        rs->setViewport( Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ) );
        rs->setCullMode( 0 );
        rs->setLightingEnable( false );
        rs->setTexture( 0, image );
        rs->setTextureStageFilter( 0, 0, 2 );
        rs->setTextureStageFilter( 0, 1, 2 );
        rs->setTextureStageColorOp( 0, 3, 3, 1 );
        rs->setTextureStageAlphaOp( 0, 3, 3, 1 );
        rs->setAlphaBlendEnable( true );
        rs->setSrcBlendFactor( 7 );
        rs->setDstBlendFactor( 9 );
        rs->setVertexBuffer( vertexBuffer );
        rs->setIndexBuffer( indexBuffer, 0 );

        // The device is taken once, outside the loop, for the pixel read.
        IDirect3DDevice9 * device = HostDirect3D9GetActiveDevice();
        RECT corner = {0, 0, 1, 1};
        DWORD pixel = 0;

        for( auto _ : _state )
        {
            rs->beginScene();
            rs->clear( 0xFF000000u );

            // Both buffers are locked, rewritten and unlocked every frame, as the OpenGL frame
            // re-uploads both.
            Vertex * vertices = static_cast<Vertex *>(rs->lockVertexBuffer( vertexBuffer, 0, s_vertices * sizeof( Vertex ), 2 ));
            s_writeVertices( vertices );
            rs->unlockVertexBuffer( vertexBuffer );

            std::uint16_t * indices = static_cast<std::uint16_t *>(rs->lockIndexBuffer( indexBuffer, 0, s_indices * 2, 0 ));
            s_writeIndices( indices );
            rs->unlockIndexBuffer( indexBuffer );

            // The full range of 40000 vertices and 60000 indices goes in one call.
            rs->drawIndexedPrimitive( 3, 0, 0, s_vertices, 0, s_indices );
            rs->endScene();
            rs->swapBuffers();

            HostDirect3D9ReadPixels( device, corner, &pixel );
            // Keeps the read result in use so the read is not dropped.
            benchmark::DoNotOptimize( pixel );
        }

        // Items are quads, so the report shows quads per second at 10000 per iteration.
        _state.SetItemsProcessed( _state.iterations() * s_quads );

        // The texture is unset before the last image reference is dropped, and the buffers are
        // released before finalize; the window goes last.
        rs->setTexture( 0, nullptr );
        image = nullptr;
        rs->releaseVertexBuffer( vertexBuffer );
        rs->releaseIndexBuffer( indexBuffer );
        rs->finalize();
        serviceDestroyRenderSystem( rs );
        HostWindow::destroy( window );
    }

    GLuint s_compile( GLenum _type, const char * _source )
    {
        GLuint shader = HostGL::glCreateShader( _type );
        HostGL::glShaderSource( shader, 1, &_source, nullptr );
        HostGL::glCompileShader( shader );

        return shader;
    }

    // The least OpenGL that draws the same frame: one program, one texture, two buffers.
    void OpenGLFrame( benchmark::State & _state )
    {
        // Fails as a skip rather than an abort, so the other benchmark still runs.
        if( HostWindow::initializeVideo() == false )
        {
            _state.SkipWithError( "no video" );
            return;
        }

        // Set before the window and context are created, so they apply to this context; the
        // compatibility profile allows attribute pointers without a vertex array object.
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 3 );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 3 );

        SDL_Window * window = SDL_CreateWindow( "OpenGLBench", 0, 0, s_width, s_height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
        SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext( window ) : nullptr;
        const char * missing = nullptr;
        if( context == nullptr || HostGL::load( &missing ) == false )
        {
            _state.SkipWithError( "no OpenGL context" );
            return;
        }

        // No vertical sync, so swaps do not wait for the display.
        SDL_GL_SetSwapInterval( 0 );

        // 256.0 is s_width / 2: x 0 maps to -1 and x 512 to 1, and y is flipped so row 0 is the
        // top.
        const char * vertexSource =
            "#version 120\n"
            "attribute vec3 a_position; attribute vec4 a_color; attribute vec2 a_uv;\n"
            "varying vec4 v_color; varying vec2 v_uv;\n"
            "void main() { gl_Position = vec4(a_position.x / 256.0 - 1.0, 1.0 - a_position.y / 256.0, 0.0, 1.0); v_color = a_color; v_uv = a_uv; }\n";
        const char * fragmentSource =
            "#version 120\n"
            "uniform sampler2D u_texture; varying vec4 v_color; varying vec2 v_uv;\n"
            "void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_color; }\n";

        GLuint program = HostGL::glCreateProgram();
        HostGL::glAttachShader( program, s_compile( GL_VERTEX_SHADER, vertexSource ) );
        HostGL::glAttachShader( program, s_compile( GL_FRAGMENT_SHADER, fragmentSource ) );
        HostGL::glBindAttribLocation( program, 0, "a_position" );
        HostGL::glBindAttribLocation( program, 1, "a_color" );
        HostGL::glBindAttribLocation( program, 2, "a_uv" );
        HostGL::glLinkProgram( program );
        HostGL::glUseProgram( program );
        HostGL::glUniform1i( HostGL::glGetUniformLocation( program, "u_texture" ), 0 );

        GLuint texture = 0;
        glGenTextures( 1, &texture );
        glBindTexture( GL_TEXTURE_2D, texture );
        std::uint32_t texels[64];
        s_texels( texels );
        // The same 8x8 texels as the render-system image, read as B,G,R,A bytes.
        glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels );
        glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR );
        glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );

        GLuint buffers[2];
        HostGL::glGenBuffers( 2, buffers );
        HostGL::glBindBuffer( GL_ARRAY_BUFFER, buffers[0] );
        HostGL::glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, buffers[1] );
        HostGL::glEnableVertexAttribArray( 0 );
        HostGL::glEnableVertexAttribArray( 1 );
        HostGL::glEnableVertexAttribArray( 2 );
        // Offsets 0, 12 and 16 take the position, the colour (four bytes normalised in B,G,R,A
        // order, as size GL_BGRA asks) and uv from each 32-byte Vertex.
        HostGL::glVertexAttribPointer( 0, 3, GL_FLOAT, GL_FALSE, sizeof( Vertex ), reinterpret_cast<const void *>(0) );
        HostGL::glVertexAttribPointer( 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof( Vertex ), reinterpret_cast<const void *>(12) );
        HostGL::glVertexAttribPointer( 2, 2, GL_FLOAT, GL_FALSE, sizeof( Vertex ), reinterpret_cast<const void *>(16) );

        glEnable( GL_BLEND );
        glBlendFunc( GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA );
        glViewport( 0, 0, s_width, s_height );

        // CPU copies allocated once; only their contents are rewritten each frame.
        std::vector<Vertex> vertices( s_vertices );
        std::vector<std::uint16_t> indices( s_indices );
        std::uint8_t pixel[4];

        for( auto _ : _state )
        {
            glClearColor( 0.f, 0.f, 0.f, 1.f );
            glClear( GL_COLOR_BUFFER_BIT );

            s_writeVertices( vertices.data() );
            HostGL::glBufferData( GL_ARRAY_BUFFER, vertices.size() * sizeof( Vertex ), vertices.data(), GL_STREAM_DRAW );

            s_writeIndices( indices.data() );
            // The indices are uploaded every frame too, matching the render-system path, which
            // relocks its index buffer every frame.
            HostGL::glBufferData( GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STREAM_DRAW );

            // One draw of all 60000 indices from the start of the bound element buffer.
            glDrawElements( GL_TRIANGLES, static_cast<GLsizei>(s_indices), GL_UNSIGNED_SHORT, nullptr );
            SDL_GL_SwapWindow( window );

            glReadPixels( 0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel );
            // Passing pixel[0] through DoNotOptimize keeps the read in place.
            benchmark::DoNotOptimize( pixel[0] );
        }

        _state.SetItemsProcessed( _state.iterations() * s_quads );

        // GL objects are deleted while the context is still current, then the context, then the
        // window.
        HostGL::glDeleteBuffers( 2, buffers );
        glDeleteTextures( 1, &texture );
        HostGL::glDeleteProgram( program );
        SDL_GL_DeleteContext( context );
        SDL_DestroyWindow( window );
    }
}

// Both report milliseconds per frame.
BENCHMARK( RenderSystemFrame )->Unit( benchmark::kMillisecond );
BENCHMARK( OpenGLFrame )->Unit( benchmark::kMillisecond );

// Supplies main, which runs both registered benchmarks.
BENCHMARK_MAIN();
