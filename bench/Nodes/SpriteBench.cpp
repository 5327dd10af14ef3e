// N sprites of one 128 x 128 atlas (sixteen 32 x 32 cells) moving every frame on a 1024 x 768
// window: each frame moves the sprite nodes, updates the scene, and renders it through a 2D
// camera and a viewport node into the render service and the render system. The floor is the
// least OpenGL that moves the same sprites plainly and draws the same quads, in the draws of
// 170 quads that Mesa's software rasteriser draws fastest. Both wait for the GPU before the
// clock is read.
// Run with SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 where there is no display.

#include "Support/Nodes/NodesEnvironment.h"

#include "Support/GLQuads.h"
#include "Support/SpriteMotion.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/RenderViewport/RenderViewport.h"
#include "Nodes/Sprite/Sprite.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include "Host/Direct3D9/HostGL.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    using namespace Tavik;

    // The window is 1024 x 768 in both benchmarks, and the sprite motions are bounded by the same
    // width and height.
    const std::uint32_t s_width = 1024;
    const std::uint32_t s_height = 768;
    // A sprite's edge matches an atlas cell's edge, so each cell is drawn at its own size with no
    // scaling.
    const float s_size = 32.f;
    const std::uint32_t s_atlas = 128;
    // The 128-pixel atlas holds 4 x 4 cells of 32 pixels, which makes the sixteen cells.
    const std::uint32_t s_cells = 16;

    // Left, top, right, bottom of a cell in the atlas.
    mt::vec4f s_cellUV( std::uint32_t _cell )
    {
        // Column is cell % 4 and row is cell / 4; e.g. cell 6 gives column 2, row 1, so u = 64 /
        // 128 = 0.5, v = 32 / 128 = 0.25, and the result is (0.5, 0.25, 0.75, 0.5).
        float u = float( (_cell % 4) * 32 ) / float( s_atlas );
        float v = float( (_cell / 4) * 32 ) / float( s_atlas );

        return mt::vec4f( u, v, u + 32.f / float( s_atlas ), v + 32.f / float( s_atlas ) );
    }

    std::vector<std::uint32_t> s_texels()
    {
        // One 32-bit texel per pixel, row after row, 128 texels to a row.
        std::vector<std::uint32_t> texels( s_atlas * s_atlas );

        for( std::uint32_t index = 0; index != texels.size(); ++index )
        {
            std::uint32_t x = index % s_atlas;
            std::uint32_t y = index / s_atlas;
            // Squares of 4 x 4 pixels alternate: odd ones are opaque white, even ones have alpha
            // 0xC0 in the top byte, red from x * 2 and green from y * 2; x and y stop at 127, so
            // 254 still fits a byte.
            texels[index] = ((x / 4 + y / 4) & 1) != 0 ? 0xFFFFFFFFu : 0xC0000000u | ((x * 2) << 16) | ((y * 2) << 8);
        }

        return texels;
    }

    // One cell of the shared atlas texture.
    class AtlasImage
        : public ResourceImage
    {
    public:
        // Fills the image's fields directly from a texture that already exists, so nothing is read
        // from a file; the image, alpha and draw rectangles are the same cell.
        void set( const RenderTextureInterfacePtr & _texture, const mt::vec4f & _uv )
        {
            m_texture = _texture;
            m_uvImage = _uv;
            m_uvAlpha = _uv;
            m_uv = _uv;
            m_size = mt::vec2f( s_size, s_size );
            m_maxSize = m_size;
            m_isAlpha = true;
        }

        void accept( ResourceVisitor * _visitor ) override
        {
            (void)_visitor;
        }

    protected:
        // Reports success with no work, since set has already supplied the texture and the
        // rectangles.
        bool _compile() override
        {
            return true;
        }

        // The atlas outlives the sprites' references.
        void _release() override
        {
        }
    };

    // Turning vsync off keeps swapBuffers from waiting on the display refresh, so a frame's time
    // is the work of moving and drawing.
    NodesEnvironment * s_environment()
    {
        NodesEnvironment::setWindowSize( s_width, s_height );

        NodesEnvironment * env = &NodesEnvironment::get();
        env->renderService()->setVSync( false );

        return env;
    }

    void NodesSprites( benchmark::State & _state )
    {
        NodesEnvironment * env = s_environment();
        // The sprite count comes from the registered arguments: 1,000, 7,500 or 10,000.
        std::uint32_t count = static_cast<std::uint32_t>(_state.range( 0 ));

        RenderTextureInterfacePtr atlas = env->textureManager()->createTexture( 1, s_atlas, s_atlas, 4, 1, PF_A8R8G8B8 );
        std::int32_t pitch = 0;
        // Rows are copied one at a time because the locked memory advances by pitch bytes per row,
        // which may be more than the 512 bytes of texels a row holds.
        unsigned char * memory = atlas->lock( &pitch, 0, Rect( 0, 0, s_atlas, s_atlas ), false );
        std::vector<std::uint32_t> texels = s_texels();
        for( std::uint32_t y = 0; y != s_atlas; ++y )
        {
            std::memcpy( memory + y * pitch, texels.data() + y * s_atlas, s_atlas * 4 );
        }
        atlas->unlock( 0 );

        // The factory is static, so it is shared by every run of this benchmark, one per argument.
        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<AtlasImage>>();

        std::vector<AtlasImage *> cells;
        for( std::uint32_t cell = 0; cell != s_cells; ++cell )
        {
            // Only sixteen images exist, one per cell; every sprite references one of them, and
            // all of them share the one atlas texture.
            AtlasImage * image = static_cast<AtlasImage *>(s_factory->createObject());
            image->setServiceProvider( env->provider() );
            image->set( atlas, s_cellUV( cell ) );
            cells.push_back( image );
        }

        Node * root = env->create<Node>( "Node", "Root" );

        Camera2D * camera = env->create<Camera2D>( "Camera2D", "Camera" );
        camera->setRenderport( Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ) );
        RenderViewport * viewport = env->create<RenderViewport>( "RenderViewport", "Viewport" );
        viewport->setViewport( Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ) );
        camera->enable();
        viewport->enable();

        std::vector<SpriteMotion> motions = makeSpriteMotions( count, s_width, s_height );
        std::vector<Sprite *> sprites;

        for( std::uint32_t index = 0; index != count; ++index )
        {
            Sprite * sprite = env->create<Sprite>( "Sprite" );
            // Sprites cycle through the cells, so sprite 17 uses cell 1, the same cell
            // MinimalSprites gives index 17.
            sprite->setResourceImage( cells[index % s_cells] );
            root->addChildren( sprite );
            sprites.push_back( sprite );
        }

        root->enable();

        RenderServiceInterface * render = env->renderService();
        float time = 0.f;

        for( auto _ : _state )
        {
            // The sprites are stepped with the same motion code and bounds as in MinimalSprites,
            // so both benchmarks move the sprites in the same way.
            for( std::uint32_t index = 0; index != count; ++index )
            {
                SpriteMotion & motion = motions[index];
                stepSpriteMotion( motion, s_width, s_height, s_size );
                sprites[index]->setLocalPosition( mt::vec3f( motion.x, motion.y, 0.f ) );
            }

            // Time moves 16 ms a frame, and the same 16 ms is passed to the scene update as the
            // frame's step.
            time += 16.f;
            root->update( time, 16.f );

            // When the scene cannot begin, the run is marked as skipped and the loop stops, so no
            // further frames are timed.
            if( render->beginScene() == false )
            {
                _state.SkipWithError( "lost device" );
                break;
            }

            render->clear( 0xFF000000u );
            root->render( viewport, camera, 0 );
            render->endScene();
            render->swapBuffers();

            // Waiting for the GPU keeps the drawing inside the timed iteration; otherwise the
            // software renderer could still be drawing when the clock is read.
            glFinish();
        }

        _state.counters["dips"] = render->getDebugInfo().dips;
        _state.SetItemsProcessed( _state.iterations() * count );

        root->destroy();
        camera->destroy();
        viewport->destroy();

        for( AtlasImage * image : cells )
        {
            image->destroy();
        }
    }

    void MinimalSprites( benchmark::State & _state )
    {
        // The engine's window and context first, as in the engine's run, so both share the
        // same driver state.
        s_environment();

        std::uint32_t count = static_cast<std::uint32_t>(_state.range( 0 ));
        std::vector<std::uint32_t> texels = s_texels();

        GLQuads minimal;
        // open returns null on success or a message naming what is missing, and it draws in
        // batches of 170 quads.
        const char * missing = minimal.open( int( s_width ), int( s_height ), texels.data(), int( s_atlas ), int( s_atlas ), count, 170 );
        if( missing != nullptr )
        {
            _state.SkipWithError( missing );
            return;
        }

        std::vector<SpriteMotion> motions = makeSpriteMotions( count, s_width, s_height );
        // Four vertices per quad, written afresh each frame over the same buffer.
        std::vector<RenderVertex2D> vertices( count * 4 );

        for( auto _ : _state )
        {
            RenderVertex2D * vertex = vertices.data();

            for( std::uint32_t index = 0; index != count; ++index )
            {
                SpriteMotion & motion = motions[index];
                stepSpriteMotion( motion, s_width, s_height, s_size );

                mt::vec4f uv = s_cellUV( index % s_cells );
                const float rectangle[4] = {uv.x, uv.y, uv.z, uv.w};
                // Writes the sprite's four vertices at its current position, then the pointer
                // moves past them to the next quad.
                writeSpriteQuad( vertex, motion, s_size, 0xFFFFFFFFu, rectangle );
                vertex += 4;
            }

            minimal.frame( vertices.data(), count );
        }

        _state.SetItemsProcessed( _state.iterations() * count );
    }
}

BENCHMARK( MinimalSprites )->Arg( 1000 )->Arg( 7500 )->Arg( 10000 )->Unit( benchmark::kMillisecond );
BENCHMARK( NodesSprites )->Arg( 1000 )->Arg( 7500 )->Arg( 10000 )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
