/*
 * Brings up the render stack on a real window for tests and tears it down again. The constructor
 * creates each service, registers it in the shared provider and initializes it, then opens the
 * render window. If any step fails, the program aborts. It finishes with a full-window viewport
 * and a camera. The destructor finalizes, unregisters and destroys everything, then closes the
 * window.
 */
#include "Support/Services/DeviceRenderServices.h"

#include "Support/TestServices.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include "Host/Window/HostWindow.h"

#include <cstdlib>
#include <cstring>

namespace Tavik
{
    DeviceRenderServices::DeviceRenderServices( const char * _title, std::uint32_t _width, std::uint32_t _height )
    {
        ServiceProviderInterface * provider = TestServices::get().provider();
        // Only called, with its result dropped. It comes before the name call at the end of the
        // constructor, which stringizes through the same provider.
        TestServices::get().stringizeService();

        window = HostWindow::create( _title, int( _width ), int( _height ) );

        Resolution resolution( _width, _height );

        // The && chain stops at the first false, so each service is registered before it is
        // initialized and later services only start once earlier ones are up. The render window is
        // created last, when every service exists.
        bool successful = window != nullptr
            && serviceCreateRenderSystem( &renderSystem )
            && provider->registerService( "RenderSystem", renderSystem )
            && renderSystem->initialize()
            && serviceCreateRenderService( &renderService )
            && provider->registerService( "RenderService", renderService )
            && renderService->initialize( 32000, 48000 )
            && serviceCreateRenderTextureManager( &textureManager )
            && provider->registerService( "RenderTextureManager", textureManager )
            && textureManager->initialize()
            && serviceCreateRenderMaterialManager( &materialManager )
            && provider->registerService( "RenderMaterialManager", materialManager )
            && materialManager->initialize()
            && serviceCreateGraveyard( &graveyard )
            && provider->registerService( "Graveyard", graveyard )
            && graveyard->initialize()
            && renderService->createRenderWindow( resolution, resolution, Viewport( 0.f, 0.f, float( _width ), float( _height ) ), 32, false, window, 0, 0 );

        if( successful == false )
        {
            // Aborting here means no later test runs against a partly built render stack.
            std::abort();
        }

        // The viewport covers the whole window. For example, an 800 by 600 window gives (0, 0,
        // 800, 600).
        viewport.m_viewport = Viewport( 0.f, 0.f, float( _width ), float( _height ) );

        mt::mat4f identity;
        mt::ident_m4( identity );
        mt::mat4f projection;
        // An orthogonal projection over that viewport with depth from -1 to 1. With identity view
        // and world matrices, one world unit lands on one pixel.
        renderService->makeProjectionOrthogonal( projection, viewport.m_viewport, -1.f, 1.f );
        camera.initialize( identity, projection, identity, viewport.m_viewport, this->name( "Window" ), true );
    }

    DeviceRenderServices::~DeviceRenderServices()
    {
        ServiceProviderInterface * provider = TestServices::get().provider();

        // Finalized with the render service first and the render system last, then unregistered,
        // and only then destroyed. No service is left registered once its object is gone.
        renderService->finalize();
        graveyard->finalize();
        materialManager->finalize();
        textureManager->finalize();
        renderSystem->finalize();

        for( const char * service : {"RenderService", "Graveyard", "RenderMaterialManager", "RenderTextureManager", "RenderSystem"} )
        {
            provider->unregisterService( service );
        }

        serviceDestroyRenderService( renderService );
        serviceDestroyGraveyard( graveyard );
        serviceDestroyRenderMaterialManager( materialManager );
        serviceDestroyRenderTextureManager( textureManager );
        serviceDestroyRenderSystem( renderSystem );

        HostWindow::destroy( window );
    }

    tessel::const_string DeviceRenderServices::name( const char * _text ) const
    {
        // The text length comes from strlen, so _text must be a null-terminated string.
        return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
    }
}
