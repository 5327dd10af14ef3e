// 20 particle emitter nodes of 1,999 live particles each on a 1024 x 768 window: the particle
// library's simulation alone, the nodes' update (simulation, flush and vertex building), the
// nodes' quads drawn through the render service without an update, and the whole frame (update
// and drawing), against the least OpenGL that draws the same quads (GLQuads, in draws of 170
// quads). Every drawing frame calls glFinish before the clock is read, or the software renderer
// returns before drawing. The simulation must not be what limits the frame.
//
// Run with SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 where there is no display, e.g.
//     ParticleEmitterBench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true

#include "Support/FullViewport.h"
#include "Support/GLQuads.h"
#include "Support/TestApplication.h"
#include "Support/TestServices.h"

#include "Flarewick/AstralaxParticleSystem/AstralaxParticleSystem.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"
#include "Nodes/ParticleEmitter/ParticleEmitter.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Host/Direct3D9/HostGL.h"
#include "Host/Magic/Magic.h"
#include "Host/Magic/MagicEffectFile.h"
#include "Host/Window/HostWindow.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    const int s_width = 1024;
    const int s_height = 768;
    const std::uint32_t s_emitters = 20;
    const float s_frame = 1000.f / 60.f;

    // An 8 x 8 opaque white PNG.
    const unsigned char s_whitePng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x00, 0xC4, 0x0F, 0xBE,
        0x8B, 0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0x4F, 0x00, 0x30,
        0x8C, 0x0C, 0x05, 0x00, 0x84, 0xB5, 0xFF, 0x01, 0xCD, 0x39, 0x65, 0xC7, 0x00, 0x00, 0x00, 0x00,
        0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82
    };

    // A fountain that holds 1,999 particles at every moment once it runs: 1,999 born a second,
    // each living one second.
    const char * s_fountain =
        "atlas white.png\n"
        "emitter Fountain\n"
        "  interval 0 1000\n"
        "  loop 1\n"
        "  step 16.667\n"
        "  area 60 10\n"
        "  type\n"
        "    rate 1999\n"
        "    life 1000\n"
        "    speed 40 120\n"
        "    direction 90 60\n"
        "    size 6 2\n"
        "    color FFFFFFFF 00FFFFFF\n"
        "    gravity 0 60\n"
        "  end\n"
        "end\n";

    tessel::const_string s_cs( const char * _text )
    {
        return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
    }

    // The effect's folder: the world that reads from it is never destroyed, so the folder goes
    // on its own when the program ends.
    struct EffectFolder
    {
        EffectFolder()
            : path( std::filesystem::temp_directory_path() / ("dovaline-particles-" + std::to_string( std::chrono::steady_clock::now().time_since_epoch().count() )) )
        {
        }

        ~EffectFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all( path, ignored );
        }

        std::filesystem::path path;
    };

    const std::filesystem::path & s_effectFolder()
    {
        static EffectFolder folder;

        return folder.path;
    }

    // The services, the effect in a folder of its own and the 20 playing nodes, for the whole
    // program: the cached lookups keep the first services they find.
    struct ParticleWorld
    {
        ParticleWorld()
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();
            services.cacheService();

            const std::filesystem::path & folder = s_effectFolder();
            std::filesystem::create_directories( folder / "fx" );
            std::ofstream( folder / "fountain.fwp", std::ios::binary ) << magic::EffectFile::make( s_fountain );
            std::ofstream( folder / "fx" / "white.png", std::ios::binary ).write( reinterpret_cast<const char *>(s_whitePng), sizeof( s_whitePng ) );

            FileServiceInterface * files = services.add<FileServiceInterface>( &serviceCreateFileService );
            CodecServiceInterface * codecs = services.add<CodecServiceInterface>( &serviceCreateCodecService );
            PrototypeServiceInterface * prototypes = services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );
            Consts * consts = services.add<Consts>( &serviceCreateConsts );
            consts->initialize();

            PluginInterface * folders = nullptr;
            PluginInterface * images = nullptr;

            window = HostWindow::create( "ParticleEmitterBench", s_width, s_height );
            const Resolution resolution( s_width, s_height );

            RenderSystemInterface * renderSystem = services.add<RenderSystemInterface>( &serviceCreateRenderSystem );
            render = services.add<RenderServiceInterface>( &serviceCreateRenderService );
            RenderTextureServiceInterface * textures = services.add<RenderTextureServiceInterface>( &serviceCreateRenderTextureManager );
            RenderMaterialServiceInterface * materials = services.add<RenderMaterialServiceInterface>( &serviceCreateRenderMaterialManager );
            GraveyardInterface * graveyard = services.add<GraveyardInterface>( &serviceCreateGraveyard );
            ResourceServiceInterface * resources = services.add<ResourceServiceInterface>( &serviceCreateResourceService );
            services.add<ParticleServiceInterface>( &serviceCreateParticleService );
            TestApplication::get();

            ParticleSystemInterface * system = nullptr;

            ready = window != nullptr
                && files->initialize()
                && initPluginWin32FileGroup( &folders ) && folders->initialize( provider )
                && files->mountFileSystem( s_cs( "bench" ), s_cs( (folder.string() + "/").c_str() ), s_cs( "dir" ) )
                && codecs->initialize()
                && initPluginImageCodec( &images ) && images->initialize( provider )
                && renderSystem->initialize()
                && render->initialize( 32000, 48000 )
                && textures->initialize()
                && materials->initialize()
                && graveyard->initialize()
                && render->createRenderWindow( resolution, resolution, Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ), 32, false, window, 0, 0 )
                && resources->initialize()
                && registerResourcePrototypes( provider )
                && registerApplicationNodePrototypes( provider )
                && serviceCreateParticleSystem( &system )
                && provider->registerService( "ParticleSystem", system );

            if( ready == false )
            {
                return;
            }

            render->setVSync( false );

            mt::mat4f identity;
            mt::ident_m4( identity );
            mt::mat4f projection;
            render->makeProjectionOrthogonal( projection, Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ), -1.f, 1.f );
            camera.initialize( identity, projection, identity, Viewport( 0.f, 0.f, float( s_width ), float( s_height ) ), s_cs( "Window" ), true );

            ResourceEmitterContainer * container = static_cast<ResourceEmitterContainer *>(resources->createResource( s_cs( "bench" ), s_cs( "Bench" ), s_cs( "Fountain" ), s_cs( "ResourceEmitterContainer" ) ));
            container->setFilePath( s_cs( "fountain.fwp" ) );
            container->setFolderPath( s_cs( "fx" ) );

            for( std::uint32_t index = 0; index != s_emitters; ++index )
            {
                ParticleEmitter * node = static_cast<ParticleEmitter *>(prototypes->generatePrototype( consts->c_Node, s_cs( "ParticleEmitter" ) ));
                node->setResourceEmitterContainer( container );
                node->setEmitter( s_cs( "Fountain" ) );
                node->setLoop( true );
                node->setLocalPosition( mt::vec3f( 100.f + 200.f * static_cast<float>(index % 5), 150.f + 180.f * static_cast<float>(index / 5), 0.f ) );

                if( node->activate() == false || node->play( 0.f ) == 0 )
                {
                    ready = false;

                    return;
                }

                nodes.push_back( node );
            }

            // A second and more: the fountains are full.
            for( int frame = 0; frame != 70; ++frame )
            {
                this->update();
            }
        }

        void update()
        {
            for( ParticleEmitter * node : nodes )
            {
                node->update( current, s_frame );
            }

            current += s_frame;
        }

        std::uint32_t particles() const
        {
            std::uint32_t count = 0;

            for( const ParticleEmitter * node : nodes )
            {
                for( const ParticleEmitterBase::Batch & batch : node->getBatches() )
                {
                    count += batch.count / 4;
                }
            }

            return count;
        }

        HWND window = nullptr;
        RenderServiceInterface * render = nullptr;
        RenderCamera camera;
        DovalineBench::FullViewport viewport{float( s_width ), float( s_height )};
        std::vector<ParticleEmitter *> nodes;
        float current = 0.f;
        bool ready = false;
    };

    ParticleWorld & s_world()
    {
        static ParticleWorld * world = new ParticleWorld();

        return *world;
    }

    // The playing world, or null after the benchmark was skipped.
    ParticleWorld * s_ready( benchmark::State & _state )
    {
        ParticleWorld & world = s_world();

        if( world.ready == false )
        {
            _state.SkipWithError( "no particle world" );

            return nullptr;
        }

        return &world;
    }

    void s_count( benchmark::State & _state, std::uint32_t _particles )
    {
        _state.counters["particles"] = _particles;
        _state.SetItemsProcessed( _state.iterations() * _particles );
    }

    // The particle library alone: 20 emitters of the same effect advanced by one frame.
    void MagicSimulation( benchmark::State & _state )
    {
        const std::string file = magic::EffectFile::make( s_fountain );
        const HM_FILE handle = Magic_OpenFileInMemory( file.c_str() );

        std::vector<HM_EMITTER> emitters;
        for( std::uint32_t index = 0; index != s_emitters; ++index )
        {
            HM_EMITTER emitter = Magic_LoadEmitter( handle, "Fountain" );
            Magic_SetLoopMode( emitter, 1 );
            Magic_Restart( emitter );
            Magic_Update( emitter, 1200.0 );
            emitters.push_back( emitter );
        }

        Magic_CloseFile( handle );

        for( auto _ : _state )
        {
            for( HM_EMITTER emitter : emitters )
            {
                benchmark::DoNotOptimize( Magic_Update( emitter, s_frame ) );
            }
        }

        std::uint32_t particles = 0;
        for( HM_EMITTER emitter : emitters )
        {
            MAGIC_RENDERING rendering;
            Magic_CreateFirstRenderedParticlesList( emitter, &rendering );
            particles += static_cast<std::uint32_t>(rendering.count);
            Magic_UnloadEmitter( emitter );
        }

        s_count( _state, particles );
    }

    // The nodes' update: simulation, flush into the shared arrays, quads built and placed.
    void ParticleEmitterUpdate( benchmark::State & _state )
    {
        ParticleWorld * world = s_ready( _state );
        if( world == nullptr )
        {
            return;
        }

        for( auto _ : _state )
        {
            world->update();
        }

        s_count( _state, world->particles() );
    }

    // One frame of the nodes' quads through the render service, waited for; false when the
    // device is lost.
    bool s_draw( ParticleWorld * _world )
    {
        if( _world->render->beginScene() == false )
        {
            return false;
        }

        _world->render->clear( 0xFF000000u );

        for( ParticleEmitter * node : _world->nodes )
        {
            node->render( &_world->viewport, &_world->camera, 0 );
        }

        _world->render->endScene();
        _world->render->swapBuffers();

        glFinish();

        return true;
    }

    // Frames drawn through the render service, each after the nodes' update or not.
    void s_frames( benchmark::State & _state, bool _update )
    {
        ParticleWorld * world = s_ready( _state );
        if( world == nullptr )
        {
            return;
        }

        for( auto _ : _state )
        {
            if( _update == true )
            {
                world->update();
            }

            if( s_draw( world ) == false )
            {
                _state.SkipWithError( "lost device" );
                break;
            }
        }

        _state.counters["dips"] = world->render->getDebugInfo().dips;
        s_count( _state, world->particles() );
    }

    // The quads the nodes made last, drawn through the render service frame after frame.
    void ParticleEmitterDraw( benchmark::State & _state )
    {
        s_frames( _state, false );
    }

    // The whole frame: update, then the nodes drawn through the render service.
    void ParticleEmitterFrame( benchmark::State & _state )
    {
        s_frames( _state, true );
    }

    // The same quads, as the nodes made them last, drawn by the least OpenGL: one upload, draws
    // of 170 quads.
    void OpenGLQuads( benchmark::State & _state )
    {
        ParticleWorld * world = s_ready( _state );
        if( world == nullptr )
        {
            return;
        }

        std::vector<RenderVertex2D> vertices;
        for( const ParticleEmitter * node : world->nodes )
        {
            for( const ParticleEmitterBase::Batch & batch : node->getBatches() )
            {
                vertices.insert( vertices.end(), node->getVertices() + batch.begin, node->getVertices() + batch.begin + batch.count );
            }
        }

        const std::uint32_t quads = static_cast<std::uint32_t>(vertices.size() / 4);

        std::vector<std::uint32_t> texels( 64, 0xFFFFFFFFu );

        // Mesa's software rasteriser draws lists of more than about a thousand indices at twice
        // the cost per triangle: draws of 170 quads (1,020 indices) are the fastest measured,
        // level with draws of 100.
        GLQuads gl;
        if( const char * missing = gl.open( s_width, s_height, texels.data(), 8, 8, quads, 170 ) )
        {
            _state.SkipWithError( missing );
            return;
        }

        for( auto _ : _state )
        {
            gl.frame( vertices.data(), quads );
        }

        s_count( _state, quads );
    }
}

BENCHMARK( MagicSimulation )->Unit( benchmark::kMicrosecond );
BENCHMARK( ParticleEmitterUpdate )->Unit( benchmark::kMicrosecond );
BENCHMARK( ParticleEmitterDraw )->Unit( benchmark::kMillisecond );
BENCHMARK( ParticleEmitterFrame )->Unit( benchmark::kMillisecond );
BENCHMARK( OpenGLQuads )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
