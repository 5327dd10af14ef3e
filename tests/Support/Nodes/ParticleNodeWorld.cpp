/*
 * Builds a test world for particle emitter nodes once per process. It brings up codec, render,
 * resource and particle services on a real window, writes PNG atlases, a hit mask and effect files
 * into the memory pak, then compiles and loads a resource description over them. Tests make
 * emitter nodes through the prototype service, fetch resources by name, draw one frame with draw
 * and read it back with pixel and near. SingleEffectSystem serves the effect files by wrapping
 * each loaded container so that only its first emitter is created.
 */
#include "Support/Nodes/ParticleNodeWorld.h"

#include "Support/Resources/ResourcesEnvironment.h"

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/PngFileWriter.h"

#include "Support/Direct3D9Testing.h"
#include "Support/TestApplication.h"
#include "Support/TestParticleContainer.h"
#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Flarewick/AstralaxParticleSystem/AstralaxParticleSystem.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"
#include "Codecs/PickEncoderHIT/PickEncoderHIT.h"
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface2.h"
#include "Interface/Particle/ParticleSystemInterface2.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Host/Magic/MagicEffectFile.h"
#include "Host/Window/HostWindow.h"

#include "Kernel/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstdlib>
#include <cstring>

namespace DovalineTest
{
    namespace
    {
        // A container of one effect: the first emitter of an effect file, loaded by the
        // plug-in's system.
        class SingleContainer
            : public Tavik::TestParticleContainer
        {
        public:
            // Everything except emitter creation is passed to the wrapped container.
            bool isValid() const override { return inner->isValid(); }
            const Tavik::TVectorParticleEmitterAtlas & getAtlas() const override { return inner->getAtlas(); }

            // Creates only the emitter named by first, so a wrapped container yields the first
            // emitter its file reports and no other.
            Tavik::ParticleEmitterInterfacePtr createSingleEmitter() override
            {
                return inner->createEmitter( first );
            }

            // The container loaded by the "ParticleSystem" service, and the interned name of its
            // first emitter.
            Tavik::ParticleEmitterContainerInterfacePtr inner;
            tessel::const_string first;
        };

        // "ParticleSystem2" for the tests: single effects of the first system's files.
        class SingleEffectSystem
            : public Tavik::ServiceBase<Tavik::ParticleSystemInterface2>
        {
        public:
            // Loads the stream with the system registered as "ParticleSystem", which the
            // constructor registers before any effect is loaded, then wraps the result. The
            // archivator argument is ignored. A stream that system cannot load, such as the
            // "Broken" file, yields nullptr.
            Tavik::ParticleEmitterContainerInterfacePtr createParticleEmitterContainer( const Tavik::InputStreamInterfacePtr & _stream, const Tavik::ArchivatorInterfacePtr & ) override
            {
                Tavik::ParticleSystemInterface * system = static_cast<Tavik::ParticleSystemInterface *>(m_serviceProvider->getService( "ParticleSystem" ));

                Tavik::ParticleEmitterContainerInterfacePtr inner = system->createParticleEmitterContainer();

                if( system->loadParticleEmitterContainerFromMemory( inner, _stream ) == false )
                {
                    return nullptr;
                }

                // Keeps the first emitter name the container reports; the empty check skips every
                // later name, and atlases are ignored.
                class First
                    : public Tavik::ParticleEmitterContainerVisitor
                {
                public:
                    void visitEmitterName( const char * _name ) override
                    {
                        if( name.empty() == true )
                        {
                            name = _name;
                        }
                    }

                    void visitAtlas( const Tavik::ParticleEmitterAtlas & ) override
                    {
                    }

                    std::string name;
                } first;

                inner->visitContainer( &first );

                SingleContainer * container = new Tavik::FactorableUnique<SingleContainer>();
                container->inner = inner;
                // The name is interned through the provider so it can be handed to createEmitter
                // as a const_string.
                container->first = Tavik::Helper::stringizeString( m_serviceProvider, first.name.c_str(), first.name.size() );

                return container;
            }
        };

        // Encodes an 8 x 8 PNG of one colour given as 0xAARRGGBB. Each of the 64 pixels is pushed
        // as R, G, B, A, so 0xFFFF0000 becomes FF 00 00 FF, opaque red. Colour type 6 is the PNG
        // type with an alpha channel, which matches four bytes per pixel.
        std::string s_png( std::uint32_t _argb )
        {
            PngImage image;
            image.width = 8;
            image.height = 8;
            image.colorType = 6;

            for( std::uint32_t index = 0; index != 64; ++index )
            {
                image.rows.push_back( static_cast<std::uint8_t>(_argb >> 16) );
                image.rows.push_back( static_cast<std::uint8_t>(_argb >> 8) );
                image.rows.push_back( static_cast<std::uint8_t>(_argb) );
                image.rows.push_back( static_cast<std::uint8_t>(_argb >> 24) );
            }

            return writePngFile( image );
        }

        // The hit file is the codec's magic header, then four 32-bit values, then the mask as one
        // block.
        std::string s_hit()
        {
            std::string file = ArchiveBlockWriter::magicHeader( Tavik::PickEncoderHIT::magic, Tavik::PickEncoderHIT::version );

            for( std::uint32_t value : {4u, 4u, 1u, 16u} )
            {
                // Least significant byte first: 16 becomes 10 00 00 00.
                for( int shift = 0; shift != 32; shift += 8 )
                {
                    file.push_back( static_cast<char>((value >> shift) & 0xFF) );
                }
            }

            // A row-major 4 x 4 mask, all zero except index 1 * 4 + 2 = 6, which is row 1, column
            // 2: the opaque pixel at (2, 1).
            std::string mask( 16, '\0' );
            mask[1 * 4 + 2] = static_cast<char>(255);

            return file + ArchiveBlockWriter::block( mask, false );
        }

        // A viewport fixed to the whole window, 0..WIDTH by 0..HEIGHT.
        class FullViewport
            : public Tavik::RenderViewportInterface
        {
        public:
            const Tavik::Viewport & getViewport() const override
            {
                return m_viewport;
            }

        private:
            Tavik::Viewport m_viewport{0.f, 0.f, float( ParticleNodeWorld::WIDTH ), float( ParticleNodeWorld::HEIGHT )};
        };

        // File-scope statics shared by draw, viewport() and camera(); the constructor sets up the
        // camera.
        FullViewport s_viewport;
        Tavik::RenderCamera s_camera;
    }

    // Allocated with new and never deleted, so the world and its services are not torn down during
    // static destruction.
    ParticleNodeWorld & ParticleNodeWorld::get()
    {
        static ParticleNodeWorld * world = new ParticleNodeWorld();

        return *world;
    }

    // Several later steps depend on earlier ones: the render service makes the projection,
    // SingleEffectSystem needs "ParticleSystem" registered before the description loads, and every
    // file must be in the pak before that load.
    ParticleNodeWorld::ParticleNodeWorld()
    {
        provider = ResourcesEnvironment::provider();

        Tavik::TestServices & services = Tavik::TestServices::get();

        prototypes = ResourcesEnvironment::prototypes();
        Tavik::TestApplication::get();
        Tavik::TestScript::get();
        Tavik::TestScriptService::get();

        Tavik::CodecServiceInterface * codecs = services.add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService );
        codecs->initialize();

        Tavik::initPluginImageCodec( &images );
        images->initialize( provider );

        // The window and the render window share WIDTH x HEIGHT, 128 x 96, which is also the
        // extent of the orthographic camera below.
        HWND window = HostWindow::create( "ParticleEmitterTest", WIDTH, HEIGHT );
        const Tavik::Resolution resolution( WIDTH, HEIGHT );

        Tavik::RenderSystemInterface * renderSystem = services.add<Tavik::RenderSystemInterface>( &Tavik::serviceCreateRenderSystem );
        render = services.add<Tavik::RenderServiceInterface>( &Tavik::serviceCreateRenderService );
        Tavik::RenderTextureServiceInterface * textures = services.add<Tavik::RenderTextureServiceInterface>( &Tavik::serviceCreateRenderTextureManager );
        Tavik::RenderMaterialServiceInterface * materials = services.add<Tavik::RenderMaterialServiceInterface>( &Tavik::serviceCreateRenderMaterialManager );
        Tavik::GraveyardInterface * graveyard = services.add<Tavik::GraveyardInterface>( &Tavik::serviceCreateGraveyard );

        // The chain short-circuits, so if no window was made, no render service is initialized.
        // The result is checked only at the abort below, after the particle services are
        // registered.
        const bool rendering = window != nullptr
            && renderSystem->initialize()
            && render->initialize( 32000, 48000 )
            && textures->initialize()
            && materials->initialize()
            && graveyard->initialize()
            && render->createRenderWindow( resolution, resolution, Tavik::Viewport( 0.f, 0.f, float( WIDTH ), float( HEIGHT ) ), 32, false, window, 0, 0 );

        resources = services.add<Tavik::ResourceServiceInterface>( &Tavik::serviceCreateResourceService );
        resources->initialize();

        services.add<Tavik::ParticleServiceInterface>( &Tavik::serviceCreateParticleService );
        Tavik::ParticleServiceInterface2 * particles2 = services.add<Tavik::ParticleServiceInterface2>( &Tavik::serviceCreateParticleService2 );

        // The plug-in's system is registered as "ParticleSystem" for SingleEffectSystem to find.
        // The function-static s_system2 serves as "ParticleSystem2" for the life of the process.
        Tavik::serviceCreateParticleSystem( &system );
        provider->registerService( "ParticleSystem", system );

        static SingleEffectSystem s_system2;
        provider->registerService( "ParticleSystem2", &s_system2 );

        // Any failed step aborts the whole process, so no test runs on a partly built world.
        if( rendering == false
            || particles2->initialize() == false
            || Tavik::registerResourcePrototypes( provider ) == false
            || Tavik::registerApplicationNodePrototypes( provider ) == false )
        {
            std::abort();
        }

        mt::mat4f identity;
        mt::ident_m4( identity );
        mt::mat4f projection;
        // Orthographic projection over the window with depth -1..1, and identity world and view
        // matrices, so node coordinates map onto window pixels.
        render->makeProjectionOrthogonal( projection, Tavik::Viewport( 0.f, 0.f, float( WIDTH ), float( HEIGHT ) ), -1.f, 1.f );
        s_camera.initialize( identity, projection, identity, Tavik::Viewport( 0.f, 0.f, float( WIDTH ), float( HEIGHT ) ), this->cs( "Window" ), true );

        // Opaque white and opaque red atlases, given as 0xAARRGGBB.
        ResourcesEnvironment::putFile( "fx/white.png", s_png( 0xFFFFFFFFu ) );
        ResourcesEnvironment::putFile( "fx/red.png", s_png( 0xFFFF0000u ) );
        ResourcesEnvironment::putFile( "fx/dot.hit", s_hit() );

        // A spark that hangs still: one particle a 10 ms, each 8 x 8, living a whole second.
        const char * still =
            "    step 10\n"
            "    interval 0 1000\n"
            "    type\n"
            "      rate 100\n"
            "      life 1000\n"
            "      size 8\n"
            "    end\n";

        // Spark[2] reuses the still block. Smoke emits over 0..300 ms with 100 ms lives, so its
        // last particle dies at about 400 ms. Ember's second run names atlas 5, though the file
        // lists only two atlases.
        ResourcesEnvironment::putFile( "effects/fire.fwp", magic::EffectFile::make(
            std::string( "atlas white.png\natlas red.png\n" )
            + "emitter Spark[2]\n" + still + "end\n"
            + "emitter Smoke\n"
            "    step 10\n"
            "    interval 0 300\n"
            "    type\n"
            "      rate 100\n"
            "      life 100\n"
            "      size 8\n"
            "    end\n"
            "end\n"
            "emitter Ember\n"
            "    step 10\n"
            "    loop 1\n"
            "    type\n"
            "      atlas 1\n"
            "      intensive 1\n"
            "      rate 100\n"
            "      life 1000\n"
            "      size 8\n"
            "      color FF808080\n"
            "    end\n"
            "    type\n"
            "      atlas 5\n"
            "      rate 100\n"
            "      life 1000\n"
            "    end\n"
            "end\n"
            "emitter Framed\n"
            "    position 50 50\n"
            "    background 0 0 100 100\n"
            "end\n"
            "emitter Crowd\n"
            "    step 10\n"
            "    type\n"
            "      rate 10000\n"
            "      life 10000\n"
            "      size 1\n"
            "    end\n"
            "end\n" ) );

        // Nine identical atlas lines for the "Many" resource.
        std::string many;
        for( int index = 0; index != 9; ++index )
        {
            many += "atlas white.png\n";
        }
        ResourcesEnvironment::putFile( "effects/many.fwp", magic::EffectFile::make( many + "emitter Spark\n" + still + "end\n" ) );
        // Plain text in no effect format, for the "Broken" resource.
        ResourcesEnvironment::putFile( "effects/broken.fwp", "no effect" );
        ResourcesEnvironment::putFile( "fx/glow.fwp", magic::EffectFile::make( std::string( "atlas white.png\nemitter Glow\n" ) + still + "end\n" ) );

        // Compiled into block, written to the pak as "particles.bin", then loaded by the resource
        // service. Effect containers take atlases from folder "fx", Glow takes "White" as atlas 0,
        // and Hit is read with codec "hitPick".
        std::string block;
        const bool loaded = ResourcesEnvironment::compileDescription(
            "<DataBlock Name=\"Particles\">"
            "<ResourceEmitterContainer Name=\"Fire\" Type=\"ResourceEmitterContainer\" Path=\"effects/fire.fwp\" Folder=\"fx\"/>"
            "<ResourceEmitterContainer Name=\"Many\" Type=\"ResourceEmitterContainer\" Path=\"effects/many.fwp\" Folder=\"fx\"/>"
            "<ResourceEmitterContainer Name=\"Broken\" Type=\"ResourceEmitterContainer\" Path=\"effects/broken.fwp\" Folder=\"fx\"/>"
            "<ResourceImageDefault Name=\"White\" Type=\"ResourceImageDefault\" Path=\"fx/white.png\"/>"
            "<ResourceParticle Name=\"Glow\" Type=\"ResourceParticle\" Path=\"fx/glow.fwp\" AtlasCount=\"1\">"
            "<Atlas Index=\"0\" ResourceName=\"White\"/>"
            "</ResourceParticle>"
            "<ResourceHIT Name=\"Hit\" Type=\"ResourceHIT\" Path=\"fx/dot.hit\" Codec=\"hitPick\"/>"
            "</DataBlock>", block );

        ResourcesEnvironment::putFile( "particles.bin", block );

        if( loaded == false || resources->loadResource( ResourcesEnvironment::pak(), this->cs( "particles.bin" ) ) == false )
        {
            std::abort();
        }

        // Clears what set-up logged, so each test's log starts empty.
        services.logger().clear();
    }

    // Interns the text through the provider; every name this world passes to the services goes
    // through here.
    tessel::const_string ParticleNodeWorld::cs( const char * _text ) const
    {
        return Tavik::Helper::stringizeString( provider, _text, std::strlen( _text ) );
    }

    // The static_cast relies on the "ParticleEmitter" prototype of the node category generating a
    // ParticleEmitter.
    Tavik::ParticleEmitter * ParticleNodeWorld::makeEmitter( const char * _name )
    {
        Tavik::Consts * consts = Tavik::Helper::getService<Tavik::Consts>( provider );

        Tavik::ParticleEmitter * node = static_cast<Tavik::ParticleEmitter *>(prototypes->generatePrototype( consts->c_Node, this->cs( "ParticleEmitter" ) ));
        node->setName( this->cs( _name ) );

        return node;
    }

    // The same as makeEmitter, for the "ParticleEmitter2" prototype.
    Tavik::ParticleEmitter2 * ParticleNodeWorld::makeEmitter2( const char * _name )
    {
        Tavik::Consts * consts = Tavik::Helper::getService<Tavik::Consts>( provider );

        Tavik::ParticleEmitter2 * node = static_cast<Tavik::ParticleEmitter2 *>(prototypes->generatePrototype( consts->c_Node, this->cs( "ParticleEmitter2" ) ));
        node->setName( this->cs( _name ) );

        return node;
    }

    // If beginScene fails, the frame is skipped and pixel reads whatever the buffer already held.
    void ParticleNodeWorld::draw( Tavik::Node * _node, std::uint32_t _background )
    {
        if( render->beginScene() == false )
        {
            return;
        }

        // The clear covers the render system's viewport, which no pass has set before the first
        // frame: the background is a black quad over the window.
        static Tavik::RenderMaterialInterfacePtr s_solid;
        static Tavik::RenderVertex2D s_background[4];

        // Built on the first draw only: a SolidSprite material over the white-pixel texture and
        // four corners that cover the window. A uv of 0.5, 0.5 samples the middle of that texture.
        if( s_solid == nullptr )
        {
            Tavik::Consts * consts = Tavik::Helper::getService<Tavik::Consts>( provider );
            Tavik::RenderTextureServiceInterface * textures = Tavik::Helper::getService<Tavik::RenderTextureServiceInterface>( provider );
            Tavik::RenderMaterialServiceInterface * materials = Tavik::Helper::getService<Tavik::RenderMaterialServiceInterface>( provider );

            Tavik::RenderTextureInterfacePtr white = textures->getTexture( tessel::const_string::none(), consts->c_WhitePixel );
            s_solid = materials->getMaterial( consts->c_SolidSprite, false, false, Tavik::PT_TRIANGLELIST, 1, &white );

            const float corners[4][2] = {{0.f, 0.f}, {float( WIDTH ), 0.f}, {float( WIDTH ), float( HEIGHT )}, {0.f, float( HEIGHT )}};
            for( int corner = 0; corner != 4; ++corner )
            {
                s_background[corner].position = mt::vec3f( corners[corner][0], corners[corner][1], 0.f );
                s_background[corner].color = 0xFF000000u;
                s_background[corner].uv = mt::vec2f( 0.5f, 0.5f );
                s_background[corner].uv2 = s_background[corner].uv;
            }
        }

        // Recoloured on every draw, with the top byte forced to 0xFF: a background of 0x00FF00
        // becomes 0xFF00FF00.
        for( Tavik::RenderVertex2D & vertex : s_background )
        {
            vertex.color = 0xFF000000u | _background;
        }

        // The background quad is queued before the node renders through the same viewport and
        // camera.
        render->addRenderQuad( &s_viewport, &s_camera, s_solid, s_background, 4, nullptr );

        _node->render( &s_viewport, &s_camera, 0 );

        render->endScene();
    }

    // Reads one pixel of the active Direct3D 9 device through a 1 x 1 rectangle at (_x, _y), then
    // masks off the top byte to leave 0xRRGGBB.
    std::uint32_t ParticleNodeWorld::pixel( std::int32_t _x, std::int32_t _y ) const
    {
        DWORD value = 0;
        RECT rect = {_x, _y, _x + 1, _y + 1};
        HostDirect3D9ReadPixels( HostDirect3D9GetActiveDevice(), rect, &value );

        return value & 0x00FFFFFF;
    }

    // Checks the three low bytes one channel at a time. For example, 0x808080 against 0x838080
    // passes with a difference of 3, while against 0x848080 it fails with a difference of 4.
    bool ParticleNodeWorld::near( std::uint32_t _expected, std::uint32_t _actual )
    {
        for( int shift = 0; shift != 24; shift += 8 )
        {
            const int difference = static_cast<int>((_expected >> shift) & 0xFF) - static_cast<int>((_actual >> shift) & 0xFF);

            if( difference > 3 || difference < -3 )
            {
                return false;
            }
        }

        return true;
    }

    // Both return the file-scope statics, so tests use the same viewport and camera that draw
    // uses.
    const Tavik::RenderViewportInterface * ParticleNodeWorld::viewport() const
    {
        return &s_viewport;
    }

    const Tavik::RenderCameraInterface * ParticleNodeWorld::camera() const
    {
        return &s_camera;
    }
}
