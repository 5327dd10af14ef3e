// N moving 32 x 32 alpha-blended sprites (one texture, one material) on a 1024 x 768 window:
// each sprite a render object queued per frame through the render service and drawn by the
// render system, against the least OpenGL that draws the same quads. Past 8,000 sprites the
// queue grows beyond what it holds at first and a frame takes more than one fill of the
// service's buffers. Both call glFinish before the clock is read, or the software renderer
// returns before drawing.
//
// Run with SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 where there is no display, e.g.
//     ServicesRenderEngineBench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include "Host/Direct3D9/HostGL.h"
#include "Host/Window/HostWindow.h"

#include "Support/GLQuads.h"
#include "Support/FullViewport.h"
#include "Support/SpriteMotion.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    using namespace Tavik;

    const std::uint32_t s_width = 1024;
    const std::uint32_t s_height = 768;
    const float s_size = 32.f;

    // Moves every sprite and writes its four vertices.
    void s_move( std::vector<SpriteMotion> & _sprites, RenderVertex2D * _vertices )
    {
        const float uv[4] = {0.f, 0.f, 1.f, 1.f};

        for( SpriteMotion & s : _sprites )
        {
            stepSpriteMotion( s, s_width, s_height, s_size );
            writeSpriteQuad( _vertices, s, s_size, s.color, uv );
            _vertices += 4;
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

        std::vector<SpriteMotion> sprites = makeSpriteMotions( count, s_width, s_height );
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

    // The least OpenGL that draws the same quads, in the draws of 170 quads that Mesa's software
    // rasteriser draws fastest (a frame's quads in one draw take up to half as long again). The
    // engine's window and device first, as in the engine's run, so that both share the same
    // driver and process state.
    void OpenGLSprites( benchmark::State & _state )
    {
        s_engine();

        std::uint32_t count = static_cast<std::uint32_t>(_state.range( 0 ));

        std::vector<std::uint32_t> texels( 32 * 32 );
        s_texels( texels.data() );

        GLQuads minimal;
        const char * missing = minimal.open( s_width, s_height, texels.data(), 32, 32, count, 170 );
        if( missing != nullptr )
        {
            _state.SkipWithError( missing );
            return;
        }

        std::vector<SpriteMotion> sprites = makeSpriteMotions( count, s_width, s_height );
        std::vector<RenderVertex2D> vertices( count * 4 );

        for( auto _ : _state )
        {
            s_move( sprites, vertices.data() );
            minimal.frame( vertices.data(), count );
        }

        _state.SetItemsProcessed( _state.iterations() * count );
    }
}

BENCHMARK( OpenGLSprites )->Arg( 1 )->Arg( 1000 )->Arg( 7500 )->Arg( 10000 )->Arg( 50000 )->Unit( benchmark::kMillisecond );
BENCHMARK( RenderServiceSprites )->Arg( 1 )->Arg( 1000 )->Arg( 7500 )->Arg( 10000 )->Arg( 50000 )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
