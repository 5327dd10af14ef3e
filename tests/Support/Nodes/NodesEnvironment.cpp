/*
 * Builds, on the first get(), one program-wide environment that makes nodes and draws them into a
 * real window. The constructor adds the consts, notification, prototype and node services, points
 * the test application's game at the window size, opens a host window, then initializes the node
 * types and the render pieces in one chain that aborts on failure. Tests make nodes through
 * createNode_(), draw with frame() and windowCamera(), and read pixels back. The destructor undoes
 * the render half at program exit.
 */
#include "Support/Nodes/NodesEnvironment.h"

#include "Support/Direct3D9Testing.h"
#include "Support/TestApplication.h"


#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"
#include "Scene/RenderCamera/RenderCamera.h"

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/NotificationServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Kernel/VisitorObserver.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "Host/Window/HostWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tavik
{
    namespace
    {
        RenderSystemInterface * s_renderSystem = nullptr;
        GraveyardInterface * s_graveyard = nullptr;

        // The size the environment will take, changeable through setWindowSize() only until s_made
        // is set.
        std::uint32_t s_width = NodesEnvironment::WIDTH;
        std::uint32_t s_height = NodesEnvironment::HEIGHT;
        bool s_made = false;

        // Hands out a fixed viewport, set by the constructor to the whole window, e.g. (0, 0, 64,
        // 48) at the default size.
        class WindowViewport
            : public RenderViewportInterface
        {
        public:
            const Viewport & getViewport() const override
            {
                return m_viewport;
            }

            Viewport m_viewport;
        };

        WindowViewport s_windowViewport;
    }

    bool NodesEnvironment::setWindowSize( std::uint32_t _width, std::uint32_t _height )
    {
        // get() sets s_made before the environment is built, so once any get() has begun the size
        // is fixed and this refuses.
        if( s_made == true )
        {
            return false;
        }

        s_width = _width;
        s_height = _height;

        return true;
    }

    NodesEnvironment & NodesEnvironment::get()
    {
        s_made = true;

        // Built on the first call only; later calls return the same object, destroyed at program
        // exit.
        static NodesEnvironment environment;

        return environment;
    }

    NodesEnvironment::NodesEnvironment()
        : m_width( s_width )
        , m_height( s_height )
        , m_window( nullptr )
        , m_consts( nullptr )
        , m_notificationService( nullptr )
        , m_nodeService( nullptr )
        , m_renderService( nullptr )
        , m_textureManager( nullptr )
        , m_materialManager( nullptr )
    {
        TestServices & services = TestServices::get();
        ServiceProviderInterface * provider = services.provider();
        services.stringizeService();

        m_consts = services.add<Consts>( &serviceCreateConsts );
        m_consts->initialize();

        m_notificationService = services.add<NotificationServiceInterface>( &serviceCreateNotificationService );
        services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );
        m_nodeService = services.add<NodeServiceInterface>( &serviceCreateNodeService );

        // Before the window exists, the test application gets content of the window size with a
        // full game viewport, e.g. 64 x 48 and (0, 0, 64, 48).
        this->resetGame();

        s_windowViewport.m_viewport = Viewport( 0.f, 0.f, float( m_width ), float( m_height ) );

        HWND window = HostWindow::create( "NodesTests", int( m_width ), int( m_height ) );
        m_window = window;

        Resolution resolution( m_width, m_height );

        // The && chain stops at the first failed step, so no later service is created, registered
        // or initialized after a failure; each render piece is registered under its name before
        // its initialize() runs.
        bool successful = window != nullptr
            && m_nodeService->initialize()
            && registerApplicationNodePrototypes( provider )
            && serviceCreateRenderSystem( &s_renderSystem )
            && provider->registerService( "RenderSystem", s_renderSystem )
            && s_renderSystem->initialize()
            && serviceCreateRenderService( &m_renderService )
            && provider->registerService( "RenderService", m_renderService )
            && m_renderService->initialize( 32000, 48000 )
            && serviceCreateRenderTextureManager( &m_textureManager )
            && provider->registerService( "RenderTextureManager", m_textureManager )
            && m_textureManager->initialize()
            && serviceCreateRenderMaterialManager( &m_materialManager )
            && provider->registerService( "RenderMaterialManager", m_materialManager )
            && m_materialManager->initialize()
            && serviceCreateGraveyard( &s_graveyard )
            && provider->registerService( "Graveyard", s_graveyard )
            && s_graveyard->initialize()
            && m_renderService->createRenderWindow( resolution, resolution, Viewport( 0.f, 0.f, float( m_width ), float( m_height ) ), 32, false, window, 0, 0 );

        if( successful == false )
        {
            std::abort();
        }
    }

    // Finalizes the node service before the render pieces, then unregisters and destroys only the
    // five render services the constructor registered by name, closing the window last.
    NodesEnvironment::~NodesEnvironment()
    {
        ServiceProviderInterface * provider = TestServices::get().provider();

        m_nodeService->finalize();

        m_renderService->finalize();
        s_graveyard->finalize();
        m_materialManager->finalize();
        m_textureManager->finalize();
        s_renderSystem->finalize();

        for( const char * service : {"RenderService", "Graveyard", "RenderMaterialManager", "RenderTextureManager", "RenderSystem"} )
        {
            provider->unregisterService( service );
        }

        serviceDestroyRenderService( m_renderService );
        serviceDestroyGraveyard( s_graveyard );
        serviceDestroyRenderMaterialManager( m_materialManager );
        serviceDestroyRenderTextureManager( m_textureManager );
        serviceDestroyRenderSystem( s_renderSystem );

        HostWindow::destroy( static_cast<HWND>(m_window) );
    }

    ServiceProviderInterface * NodesEnvironment::provider() const
    {
        return TestServices::get().provider();
    }

    TestLogger & NodesEnvironment::logger() const
    {
        return TestServices::get().logger();
    }

    tessel::const_string NodesEnvironment::name( const char * _text ) const
    {
        // _text must end in a zero byte, as its length comes from strlen; the std::string overload
        // uses size() instead.
        return Helper::stringizeString( this->provider(), _text, std::strlen( _text ) );
    }

    tessel::const_string NodesEnvironment::name( const std::string & _text ) const
    {
        return Helper::stringizeString( this->provider(), _text.c_str(), _text.size() );
    }

    Node * NodesEnvironment::createNode_( const char * _type, const char * _name )
    {
        // Null for a type the node service does not make; the name is set only on a node that was
        // made.
        Node * node = m_nodeService->createNode( this->name( _type ) );

        if( node != nullptr )
        {
            node->setName( this->name( _name ) );
        }

        return node;
    }

    void NodesEnvironment::setGame( std::uint32_t _width, std::uint32_t _height, const Viewport & _gameViewport )
    {
        // Writes into the test application singleton, so the content and game viewport hold for
        // later tests until resetGame() or another setGame().
        TestApplication & application = TestApplication::get();
        application.contentResolution = Resolution( _width, _height );
        application.gameViewport = _gameViewport;
    }

    void NodesEnvironment::resetGame()
    {
        this->setGame( m_width, m_height, Viewport( 0.f, 0.f, float( m_width ), float( m_height ) ) );
    }

    void NodesEnvironment::notifyWindowMode( bool _fullscreen, std::uint32_t _width, std::uint32_t _height )
    {
        VisitorObserverCall2<bool, Resolution> visitor( _fullscreen, Resolution( _width, _height ) );

        m_notificationService->visitObservers( NOTIFICATION_WINDOW_MODE_CHANGED, &visitor );
    }

    std::uint32_t NodesEnvironment::windowModeObservers() const
    {
        class Counter
            : public VisitorObserver
        {
        public:
            bool visit( Observer * _observer ) override
            {
                (void)_observer;

                ++count;

                return true;
            }

            std::uint32_t count = 0;
        };

        Counter counter;
        m_notificationService->visitObservers( NOTIFICATION_WINDOW_MODE_CHANGED, &counter );

        return counter.count;
    }

    bool NodesEnvironment::beginFrame_()
    {
        // When the scene cannot begin, nothing is cleared, drawn or ended, and frame() returns
        // false.
        if( m_renderService->beginScene() == false )
        {
            return false;
        }

        m_renderService->clear( 0xFF000000u );

        return true;
    }

    void NodesEnvironment::endFrame_()
    {
        m_renderService->endScene();
    }

    std::uint32_t NodesEnvironment::pixel( std::int32_t _x, std::int32_t _y ) const
    {
        DWORD value = 0;
        // One-pixel rectangle at (_x, _y); a failed read is reported through EXPECT_EQ, but a
        // value is still returned.
        RECT rect = {_x, _y, _x + 1, _y + 1};
        EXPECT_EQ( D3D_OK, HostDirect3D9ReadPixels( HostDirect3D9GetActiveDevice(), rect, &value ) );

        // Drops the alpha byte: 0xFF336699 reads as 0x336699.
        return value & 0x00FFFFFF;
    }

    const RenderViewportInterface * NodesEnvironment::fullViewport() const
    {
        return &s_windowViewport;
    }

    const RenderCameraInterface * NodesEnvironment::windowCamera()
    {
        // One camera shared by every call and rebuilt each time, so a pointer returned earlier
        // sees the latest setup.
        static RenderCamera camera;

        Viewport window( 0.f, 0.f, float( m_width ), float( m_height ) );

        mt::mat4f identity;
        mt::ident_m4( identity );
        mt::mat4f projection;
        // Orthographic over (0, 0, width, height) with depth -1000 to 1000 and identity elsewhere,
        // mapping one unit to one window pixel.
        m_renderService->makeProjectionOrthogonal( projection, window, -1000.f, 1000.f );
        camera.initialize( identity, projection, identity, window, tessel::const_string::none(), true );

        return &camera;
    }

    ::testing::AssertionResult nearColour( std::uint32_t _expected, std::uint32_t _actual )
    {
        // Shifts 0, 8 and 16 cover blue, green and red; the alpha byte is never compared.
        for( int shift = 0; shift != 24; shift += 8 )
        {
            int expected = static_cast<int>((_expected >> shift) & 0xFF);
            int actual = static_cast<int>((_actual >> shift) & 0xFF);

            // More than 2 apart either way fails: 0xFF0000 against 0xFD0101 differs by 2, 1 and 1
            // and passes, against 0xFC0000 by 3 and fails.
            if( expected - actual > 2 || actual - expected > 2 )
            {
                char text[64];
                std::snprintf( text, sizeof( text ), "expected %06X, got %06X", _expected, _actual );

                return ::testing::AssertionFailure() << text;
            }
        }

        return ::testing::AssertionSuccess();
    }
}
