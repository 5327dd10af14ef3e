/*
 * Sets up one shared render fixture for the process. The first get() makes sure the shared test
 * services exist. The constructor then registers a recording render system, and creates, registers
 * and initialises the texture manager, the material manager and the graveyard, in that order; it
 * aborts if any step fails. The destructor finalises those three in reverse order, unregisters all
 * four names and destroys the three managers. makeRenderEngine builds a separate engine over the
 * same provider with a 1024 x 768 window, then wipes the recorded calls and the log so a test sees
 * only its own activity. Free helpers build identity-matrix cameras and quads.
 */
#include "Support/Services/RenderTestEnvironment.h"

#include "Services/RenderEngine/RenderEngine.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <cstdlib>
#include <cstring>

namespace Tavik
{
    RenderTestEnvironment & RenderTestEnvironment::get()
    {
        // Called before the local static is built, so the shared services finish construction
        // before this environment does.
        TestServices::get();

        static RenderTestEnvironment environment;

        return environment;
    }

    RenderTestEnvironment::RenderTestEnvironment()
        : m_textureManager( nullptr )
        , m_materialManager( nullptr )
        , m_graveyard( nullptr )
    {
        ServiceProviderInterface * provider = TestServices::get().provider();

        // Called only for its effect: the stringize service has to be up before the managers
        // initialise.
        TestServices::get().stringizeService();

        // The && chain stops at the first step that fails. Each manager is registered under its
        // name before its initialize runs, and each later manager is created only after the
        // earlier ones are up.
        bool successful = provider->registerService( "RenderSystem", &m_renderSystem )
            && serviceCreateRenderTextureManager( &m_textureManager )
            && provider->registerService( "RenderTextureManager", m_textureManager )
            && m_textureManager->initialize()
            && serviceCreateRenderMaterialManager( &m_materialManager )
            && provider->registerService( "RenderMaterialManager", m_materialManager )
            && m_materialManager->initialize()
            && serviceCreateGraveyard( &m_graveyard )
            && provider->registerService( "Graveyard", m_graveyard )
            && m_graveyard->initialize();

        if( successful == false )
        {
            // A constructor reached through get() has no way to report failure, so any failed step
            // ends the process.
            std::abort();
        }
    }

    RenderTestEnvironment::~RenderTestEnvironment()
    {
        ServiceProviderInterface * provider = TestServices::get().provider();

        // Teardown runs in three passes. First the managers are finalised in reverse of creation
        // order, then every name is unregistered, then the managers are destroyed. The recording
        // render system is a member and goes away only after this body.
        m_graveyard->finalize();
        m_materialManager->finalize();
        m_textureManager->finalize();

        provider->unregisterService( "Graveyard" );
        provider->unregisterService( "RenderMaterialManager" );
        provider->unregisterService( "RenderTextureManager" );
        provider->unregisterService( "RenderSystem" );

        serviceDestroyGraveyard( m_graveyard );
        serviceDestroyRenderMaterialManager( m_materialManager );
        serviceDestroyRenderTextureManager( m_textureManager );
    }

    ServiceProviderInterface * RenderTestEnvironment::provider() const
    {
        return TestServices::get().provider();
    }

    TestLogger & RenderTestEnvironment::logger() const
    {
        return TestServices::get().logger();
    }

    RecordingRenderSystem & RenderTestEnvironment::renderSystem()
    {
        return m_renderSystem;
    }

    RenderTextureServiceInterface * RenderTestEnvironment::textureManager()
    {
        return m_textureManager;
    }

    RenderMaterialServiceInterface * RenderTestEnvironment::materialManager()
    {
        return m_materialManager;
    }

    GraveyardInterface * RenderTestEnvironment::graveyard()
    {
        return m_graveyard;
    }

    tessel::const_string RenderTestEnvironment::name( const char * _text ) const
    {
        // _text must be a non-null, NUL-terminated string, because its length comes from strlen.
        return Helper::stringizeString( this->provider(), _text, std::strlen( _text ) );
    }

    std::unique_ptr<RenderEngine> RenderTestEnvironment::makeRenderEngine( std::uint32_t _maxVertices, std::uint32_t _maxIndices )
    {
        std::unique_ptr<RenderEngine> engine( new RenderEngine() );

        engine->setServiceProvider( this->provider() );
        engine->initialize( _maxVertices, _maxIndices );

        Resolution resolution( 1024, 768 );
        Viewport renderViewport( 0.f, 0.f, 1024.f, 768.f );

        // The window and the content both use the same 1024 x 768 resolution, with 32 bits and
        // windowed mode; if the window cannot be made, the process aborts.
        if( engine->createRenderWindow( resolution, resolution, renderViewport, 32, false, nullptr, 0, 0 ) == false )
        {
            std::abort();
        }

        // Cleared after window creation, so the calls made during setup never reach a test's
        // assertions.
        m_renderSystem.clearCalls();
        TestServices::get().logger().clear();

        return engine;
    }

    std::unique_ptr<RenderCamera> makeTestCamera( const Viewport & _renderport, bool _orthogonal )
    {
        std::unique_ptr<RenderCamera> camera( new RenderCamera() );

        mt::mat4f identity;
        mt::ident_m4( identity );

        // All three matrices are identity, and the name is "Window" with its length of 6 given
        // explicitly.
        camera->initialize( identity, identity, identity, _renderport, Helper::stringizeString( TestServices::get().provider(), "Window", 6 ), _orthogonal );

        return camera;
    }

    void makeTestQuad( RenderVertex2D * _vertices, float _x0, float _y0, float _x1, float _y1, std::uint32_t _colour )
    {
        // The corners go around the rectangle: (x0,y0), (x1,y0), (x1,y1), (x0,y1). _vertices must
        // have room for four entries.
        const float corners[4][2] = {{_x0, _y0}, {_x1, _y0}, {_x1, _y1}, {_x0, _y1}};

        for( std::uint32_t index = 0; index != 4; ++index )
        {
            RenderVertex2D & vertex = _vertices[index];

            vertex.position = mt::vec3f( corners[index][0], corners[index][1], 0.f );
            vertex.color = _colour;
            // Each UV matches the corner's place in the rectangle: index 0 gets (0,0), 1 gets
            // (1,0), 2 gets (1,1) and 3 gets (0,1). The second UV set is a copy of the first.
            vertex.uv = mt::vec2f( index == 1 || index == 2 ? 1.f : 0.f, index >= 2 ? 1.f : 0.f );
            vertex.uv2 = vertex.uv;
        }
    }
}
