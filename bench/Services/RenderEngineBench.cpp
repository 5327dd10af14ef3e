// N moving 32 x 32 alpha-blended sprites (one texture, one material) on a 1024 x 768 window:
// each sprite a render object queued per frame through the render service and drawn by the
// render system, against the least OpenGL that draws the same frame (RawGLQuads). Both
// call glFinish before the clock is read, or the software renderer returns before drawing.
// Run with SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 where there is no display.

#include "Interface/GraveyardInterface.h"
#include "Interface/RenderMaterialServiceInterface.h"
#include "Interface/RenderServiceInterface.h"
#include "Interface/RenderSystemInterface.h"
#include "Interface/RenderTextureServiceInterface.h"
#include "Interface/ServiceProviderInterface.h"
#include "Interface/StringizeServiceInterface.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Foundation/Stringize/StringizeHelper.h"

#include "Host/Direct3D9/HostGL.h"
#include "Host/Window/HostWindow.h"

#include "Support/FullViewport.h"
#include "Support/RawGLQuads.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    using namespace Tavik;

    const int s_width = 1024;
    const int s_height = 768;
    const float s_size = 32.f;

    struct Sprite
    {
        float x, y;
        float dx, dy;
        std::uint32_t color;
    };

    std::vector<Sprite> s_sprites( std::uint32_t _count )
    {
        std::vector<Sprite> sprites;
        std::uint32_t seed = 12345;
        for( std::uint32_t index = 0; index != _count; ++index )
        {
            seed = seed * 1103515245u + 12345u;
            float x = static_cast<float>((seed >> 8) % (s_width - 32));
            seed = seed * 1103515245u + 12345u;
            float y = static_cast<float>((seed >> 8) % (s_height - 32));
            float dx = static_cast<float>(int( seed >> 28 ) - 8) * 0.25f;
            float dy = static_cast<float>(int( (seed >> 24) & 15 ) - 8) * 0.25f;
            sprites.push_back( Sprite{x, y, dx, dy, 0x80000000u | (seed & 0x00FFFFFFu)} );
        }

        return sprites;
    }

    // Moves every sprite, bouncing at the window's edges, and writes its four vertices.
    void s_move( std::vector<Sprite> & _sprites, RenderVertex2D * _vertices )
    {
        for( Sprite & s : _sprites )
        {
            s.x += s.dx;
            s.y += s.dy;
            if( s.x < 0.f || s.x > s_width - s_size )
            {
                s.dx = -s.dx;
            }
            if( s.y < 0.f || s.y > s_height - s_size )
            {
                s.dy = -s.dy;
            }

            const float corners[4][2] = {{s.x, s.y}, {s.x + s_size, s.y}, {s.x + s_size, s.y + s_size}, {s.x, s.y + s_size}};
            const float uvs[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
            for( int corner = 0; corner != 4; ++corner )
            {
                RenderVertex2D & v = *_vertices++;
                v.position = mt::vec3f( corners[corner][0], corners[corner][1], 0.f );
                v.color = s.color;
                v.uv = mt::vec2f( uvs[corner][0], uvs[corner][1] );
                v.uv2 = v.uv;
            }
        }
    }

    void s_texels( std::uint32_t * _texels )
    {
        for( std::uint32_t index = 0; index != 32 * 32; ++index )
        {
            _texels[index] = (((index % 32) / 4 + (index / 128)) & 1) != 0 ? 0xFFFFFFFFu : 0xC0808080u;
        }
    }

    tessel::const_string s_name( ServiceProviderInterface * _provider, const char * _text )
    {
        return Helper::stringizeString( _provider, _text, std::strlen( _text ) );
    }

    // The services live for the whole program: the cached lookups keep the first ones found.
    struct EngineServices
    {
        ServiceProviderInterface * provider = nullptr;
        StringizeServiceInterface * stringize = nullptr;
        RenderSystemInterface * renderSystem = nullptr;
        RenderServiceInterface * render = nullptr;
        RenderTextureServiceInterface * textures = nullptr;
        RenderMaterialServiceInterface * materials = nullptr;
        GraveyardInterface * graveyard = nullptr;
        HWND window = nullptr;
        bool ready = false;

        EngineServices()
        {
            window = HostWindow::create( "RenderEngineBench", s_width, s_height );
            Resolution resolution( s_width, s_height );

            ready = window != nullptr
                && serviceCreateServiceProvider( &provider )
                && serviceCreateStringizeService( &stringize )
                && provider->registerService( "StringizeService", stringize )
                && serviceCreateRenderSystem( &renderSystem )
                && provider->registerService( "RenderSystem", renderSystem )
                && renderSystem->initialize()
                && serviceCreateRenderService( &render )
                && provider->registerService( "RenderService", render )
                && render->initialize( 32000, 48000 )
                && serviceCreateRenderTextureManager( &textures )
                && provider->registerService( "RenderTextureManager", textures )
                && textures->initialize()
                && serviceCreateRenderMaterialManager( &materials )
                && provider->registerService( "RenderMaterialManager", materials )
                && materials->initialize()
                && serviceCreateGraveyard( &graveyard )
                && provider->registerService( "Graveyard", graveyard )
                && graveyard->initialize()
                && render->createRenderWindow( resolution, resolution, Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ), 32, false, window, 0, 0 );

            if( ready == true )
            {
                render->setVSync( false );
            }
        }
    };

    EngineServices & s_engine()
    {
        static EngineServices services;
        return services;
    }

    void RenderServiceSprites( benchmark::State & _state )
    {
        EngineServices & engine = s_engine();
        if( engine.ready == false )
        {
            _state.SkipWithError( "no render service" );
            return;
        }

        std::uint32_t count = static_cast<std::uint32_t>(_state.range( 0 ));

        RenderTextureInterfacePtr texture = engine.textures->createTexture( 1, 32, 32, 4, 1, PF_UNKNOWN );
        std::int32_t pitch = 0;
        unsigned char * memory = texture->lock( &pitch, 0, Rect( 0, 0, 32, 32 ), false );
        std::vector<std::uint32_t> texels( 32 * 32 );
        s_texels( texels.data() );
        for( int y = 0; y != 32; ++y )
        {
            std::memcpy( memory + y * pitch, texels.data() + y * 32, 32 * 4 );
        }
        texture->unlock( 0 );

        RenderMaterialInterfacePtr material = engine.materials->getMaterial( s_name( engine.provider, "BlendSprite" ), false, false, 3, 1, &texture );

        mt::mat4f identity;
        mt::ident_m4( identity );
        mt::mat4f projection;
        engine.render->makeProjectionOrthogonal( projection, Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ), -1.f, 1.f );
        RenderCamera camera;
        camera.initialize( identity, projection, identity, Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ), s_name( engine.provider, "Window" ), true );
        DovalineBench::FullViewport viewport{float( s_width ), float( s_height )};

        std::vector<Sprite> sprites = s_sprites( count );
        std::vector<RenderVertex2D> vertices( count * 4 );

        for( auto _ : _state )
        {
            if( engine.render->beginScene() == false )
            {
                _state.SkipWithError( "lost device" );
                break;
            }

            engine.render->clear( 0xFF000000u );

            s_move( sprites, vertices.data() );
            for( std::uint32_t index = 0; index != count; ++index )
            {
                engine.render->addRenderQuad( &viewport, &camera, material, vertices.data() + index * 4, 4, nullptr );
            }

            engine.render->endScene();
            engine.render->swapBuffers();

            glFinish();
        }

        _state.counters["dips"] = engine.render->getDebugInfo().dips;
        _state.SetItemsProcessed( _state.iterations() * count );
    }

    // The least OpenGL that draws the same frame (RawGLQuads), straight into a window of its
    // own.
    void OpenGLSprites( benchmark::State & _state )
    {
        std::uint32_t count = static_cast<std::uint32_t>(_state.range( 0 ));

        std::vector<std::uint32_t> texels( 32 * 32 );
        s_texels( texels.data() );

        DovalineBench::RawGLQuads gl;
        if( gl.open( s_width, s_height, texels.data(), 32, 32, count ) == false )
        {
            _state.SkipWithError( "no OpenGL context" );
            return;
        }

        std::vector<Sprite> sprites = s_sprites( count );
        std::vector<RenderVertex2D> vertices( count * 4 );

        for( auto _ : _state )
        {
            gl.clear();

            s_move( sprites, vertices.data() );
            gl.draw( vertices.data(), count );
            gl.swap();

            glFinish();
        }

        _state.SetItemsProcessed( _state.iterations() * count );
    }
}

BENCHMARK( OpenGLSprites )->Arg( 1 )->Arg( 1000 )->Arg( 7500 )->Unit( benchmark::kMillisecond );
BENCHMARK( RenderServiceSprites )->Arg( 1 )->Arg( 1000 )->Arg( 7500 )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
