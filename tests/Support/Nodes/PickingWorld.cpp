/*
 * Builds the input and player services on top of NodesEnvironment once, along with the node and
 * scene prototypes the picking tests need, then drives scenes and mouse events through them.
 * startScene makes a "Stage" scene current and adds a picking layer. move and click push events
 * into the input service, and deliver runs one frame of them. endScene removes the scene. Every
 * test shares the player, the input service and the current layer through the static world.
 */
#include "Support/Nodes/PickingWorld.h"
#include "Support/Nodes/NodesEnvironment.h"

#include "Support/TestApplication.h"
#include "Support/TestScript.h"

#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"
#include "Scene/Player/Player.h"
#include "Support/Scene/TestCamera.h"
#include "Scene/Scene/Scene.h"

#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Prototype/PrototypeRegistrar.h"

#include <cstdlib>

namespace Tavik
{
    namespace
    {
        // The lambda builds the camera once, orthogonal over NodesEnvironment's WIDTH x HEIGHT;
        // both the player and camera() use it.
        RenderCamera & s_camera()
        {
            static RenderCamera s_camera = []()
            {
                RenderCamera camera;
                initOrthogonalTestCamera( camera, float( NodesEnvironment::WIDTH ), float( NodesEnvironment::HEIGHT ) );
                return camera;
            }();

            return s_camera;
        }

        // Generates the "Stage" scene as a "Scene" node from the node service, named after the
        // requested prototype. count reports 0.
        class StageGenerator
            : public PrototypeGeneratorInterface
        {
        public:
            Factorable * generate( const tessel::const_string &, const tessel::const_string & _prototype ) override
            {
                Node * scene = NodesEnvironment::get().nodeService()->createNode( NodesEnvironment::get().name( "Scene" ) );
                scene->setName( _prototype );
                return scene;
            }

            std::uint32_t count() const override
            {
                return 0;
            }
        };
    }

    PickingWorld & PickingWorld::get()
    {
        static PickingWorld s_world;

        return s_world;
    }

    PickingWorld::PickingWorld()
        : m_player( nullptr )
        , m_input( nullptr )
        , m_layer( nullptr )
        , m_cursor( 0.f, 0.f )
    {
        NodesEnvironment & env = NodesEnvironment::get();
        TestServices & services = TestServices::get();

        TestScript::get();
        TestScriptService::get();

        m_input = services.add<InputServiceInterface>( &serviceCreateInputService );

        PlayerServiceInterface * playerService = services.add<PlayerServiceInterface>( &serviceCreatePlayerService );
        // The static_cast relies on the player service being a Player.
        m_player = static_cast<Player *>(playerService);

        PrototypeRegistrar nodes( env.provider(), "Node" );
        nodes.add<NodePrototypeGenerator<PickingLayer, 8>>( "PickingLayer" );
        nodes.add<NodePrototypeGenerator<Layer, 8>>( "PlainLayer" );

        PrototypeServiceInterface * prototypes = Helper::getService<PrototypeServiceInterface>( env.provider() );

        Resolution window( NodesEnvironment::WIDTH, NodesEnvironment::HEIGHT );

        // Runs in order and stops at the first failure, which aborts the process before the player
        // gets its camera and viewport.
        bool successful = m_input->initialize()
            && nodes.isSuccessful()
            && prototypes->addPrototype( env.name( "Scene" ), env.name( "Stage" ), new FactorableUnique<StageGenerator>() )
            && m_player->initialize( window, window );

        if( successful == false )
        {
            std::abort();
        }

        m_player->setRenderCamera( &s_camera() );
        m_player->setRenderViewport( env.fullViewport() );

        TestApplication & application = TestApplication::get();
        application.currentResolution = window;
        application.renderViewport = Viewport( 0.f, 0.f, float( window.getWidth() ), float( window.getHeight() ) );
        // The test application forwards input to this player.
        application.forward = m_player;

        RenderServiceInterface * renderService = env.renderService();
        renderService->setDebugMaterial( env.materialManager()->getMaterial( env.name( "Debug" ), false, false, PT_LINELIST, 0, nullptr ) );

        env.logger().clear();
    }

    const RenderCameraInterface * PickingWorld::camera() const
    {
        return &s_camera();
    }

    MousePickerSystemInterface * PickingWorld::picker() const
    {
        return m_player->getMousePickerSystem();
    }

    Scene * PickingWorld::scene() const
    {
        return dynamic_cast<Scene *>(m_player->getCurrentScene());
    }

    Layer * PickingWorld::startScene()
    {
        NodesEnvironment & env = NodesEnvironment::get();

        // update runs before getCurrentScene is read, so the layer is added to the scene that
        // setCurrentScene asked for.
        m_player->setCurrentScene( env.name( "Stage" ), true, false, nullptr );
        m_player->update();

        Node * scene = m_player->getCurrentScene();

        m_layer = env.create<Layer>( "PickingLayer", "Layer" );
        scene->addChildren( m_layer );

        return m_layer;
    }

    void PickingWorld::endScene()
    {
        // The layer was a child of the removed scene, so m_layer is cleared rather than kept.
        m_player->removeCurrentScene( nullptr );
        m_player->update();

        m_layer = nullptr;
    }

    void PickingWorld::move( float _x, float _y )
    {
        mt::vec2f point( _x, _y );

        // The delta is measured from the last move or click; the first call measures from (0, 0).
        m_input->pushMouseMoveEvent( 0, point, _x - m_cursor.x, _y - m_cursor.y );
        m_cursor = point;

        this->deliver();
    }

    void PickingWorld::click( float _x, float _y, std::uint32_t _button )
    {
        mt::vec2f point( _x, _y );

        // Press and release are both queued before delivery, so a single deliver handles the whole
        // click.
        m_input->pushMouseButtonEvent( 0, point, _button, true );
        m_input->pushMouseButtonEvent( 0, point, _button, false );
        m_cursor = point;

        this->deliver();
    }

    void PickingWorld::deliver()
    {
        // The player's update runs before the input service handles the queued events.
        m_player->beginUpdate();
        m_input->update();
    }
}
