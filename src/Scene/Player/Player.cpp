// Player, the "PlayerService": made and ended, its cameras, its schedulers, timings, affectors
// and joins. The rest of the class lies beside it by concern: switching and removing scenes
// (PlayerSceneChange.cpp), the tick and the render of a frame (PlayerFrame.cpp), the debug
// overlay (PlayerOverlay.cpp), and the input, the arrow and the application's events
// (PlayerInput.cpp).

#include "Scene/Player/Player.h"

#include "Interface/Input/GlobalHandleSystemInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Render/RenderViewportNodeInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"

#include "Scene/Affectorable/Affectorable.h"
#include "Scene/Camera/Camera.h"
#include "Scene/GlobalHandleSystem/GlobalHandleSystem.h"
#include "Scene/Join/Join.h"
#include "Scene/JoinManager/JoinManager.h"
#include "Scene/MousePickerSystem/MousePickerSystem.h"
#include "Scene/Node/Node.h"
#include "Scene/ScheduleManager/ScheduleManager.h"
#include "Scene/TimingManager/TimingManager.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <algorithm>

SERVICE_FACTORY( PlayerService, Tavik::PlayerServiceInterface, Tavik::Player )

namespace Tavik
{
    // Every pointer stays null until initialize. The two factories are the only objects made here,
    // so initialize and createSchedulerManager can draw schedulers and timing managers from them.
    Player::Player()
        : m_joins( nullptr )
        , m_serviceProvider( nullptr )
        , m_scene( nullptr )
        , m_arrow( nullptr )
        , m_arrowInterface( nullptr )
        , m_camera( nullptr )
        , m_viewport( nullptr )
        , m_arrowCamera( nullptr )
        , m_renderCamera( nullptr )
        , m_renderViewport( nullptr )
        , m_mousePickerSystem( nullptr )
        , m_globalHandleSystem( nullptr )
        , m_scheduleManager( nullptr )
        , m_scheduleManagerGlobal( nullptr )
        , m_updatingSchedulers( false )
        , m_scheduleManagerFactory( new FactorableUnique<FactoryDefault<ScheduleManager>>() )
        , m_timingManager( nullptr )
        , m_timingManagerGlobal( nullptr )
        , m_timingManagerFactory( new FactorableUnique<FactoryDefault<TimingManager>>() )
        , m_affectorable( nullptr )
        , m_affectorableGlobal( nullptr )
        , m_changeScene( false )
        , m_changeSceneDestroyOld( false )
        , m_changeSceneDestroyAfterSwitch( false )
        , m_restartScene( false )
        , m_removeScene( false )
        , m_contentResolution( 0, 0 )
        , m_currentResolution( 0, 0 )
        , m_time( 0.f )
        , m_fpsTiming( 0.f )
        , m_fps( 0 )
        , m_debugText( 0 )
        , m_debugConsole( nullptr )
        , m_debugConsoleText( nullptr )
        , m_debugCamera( nullptr )
    {
    }

    Player::~Player()
    {
        // Without a finalize the scenes are not the player's to end; only its holds go.
        for( Join * hold : m_leftScenes )
        {
            delete hold;
        }
    }

    // Set this before initialize, because every subsystem and camera made there takes this
    // provider.
    void Player::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * Player::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    // This asks the node service for a node named "Camera2D". If the result is a Camera, it aims
    // that camera at the "Window" target and the given renderport. It returns null when the
    // service or the node is missing, and callers pass that null on through cameraInterface_.
    Node * Player::createCamera_( const Viewport & _renderport ) const
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService == nullptr )
        {
            return nullptr;
        }

        Node * node = nodeService->createNode( Helper::stringizeString( m_serviceProvider, "Camera2D" ) );

        if( node == nullptr )
        {
            return nullptr;
        }

        // A node made by name need not be a Camera. In that case it keeps its own target and
        // renderport but is still enabled and returned.
        Camera * camera = dynamic_cast<Camera *>(node);

        if( camera != nullptr )
        {
            camera->setRenderTarget( Helper::stringizeString( m_serviceProvider, "Window" ) );
            camera->setRenderport( _renderport );
        }

        node->enable();

        return node;
    }

    const RenderCameraInterface * Player::cameraInterface_( Node * _node )
    {
        return dynamic_cast<const RenderCameraInterface *>(_node);
    }

    // The picker and the handle system are made first so that the setRenderCamera and
    // setRenderViewport calls below reach the picker, since both setters skip it while it is null.
    bool Player::initialize( const Resolution & _contentResolution, const Resolution & _currentResolution )
    {
        m_mousePickerSystem = new MousePickerSystem( m_serviceProvider );
        m_globalHandleSystem = new GlobalHandleSystem( m_serviceProvider );
        m_joins = new JoinManager( m_serviceProvider );

        // static_cast performs no check, so this relies on FactoryDefault<ScheduleManager>
        // producing ScheduleManager objects. The timing managers rely on the same thing with
        // TimingManager.
        m_scheduleManager = static_cast<ScheduleManagerInterface *>(static_cast<ScheduleManager *>(m_scheduleManagerFactory->createObject()));
        m_scheduleManagerGlobal = static_cast<ScheduleManagerInterface *>(static_cast<ScheduleManager *>(m_scheduleManagerFactory->createObject()));
        m_timingManager = static_cast<TimingManagerInterface *>(static_cast<TimingManager *>(m_timingManagerFactory->createObject()));
        m_timingManagerGlobal = static_cast<TimingManagerInterface *>(static_cast<TimingManager *>(m_timingManagerFactory->createObject()));

        // Each manager receives the provider right after it is made, before any tick can update
        // it.
        m_scheduleManager->setServiceProvider( m_serviceProvider );
        m_scheduleManagerGlobal->setServiceProvider( m_serviceProvider );
        m_timingManager->setServiceProvider( m_serviceProvider );
        m_timingManagerGlobal->setServiceProvider( m_serviceProvider );

        m_affectorable = new Affectorable();
        m_affectorableGlobal = new Affectorable();

        m_contentResolution = _contentResolution;
        m_currentResolution = _currentResolution;

        // The renderport spans the content resolution from the origin. For example, 1024x768
        // content gives (0,0)-(1024,768), and all three cameras and the viewport share it.
        Viewport renderport( 0.f, 0.f, static_cast<float>(_contentResolution.getWidth()), static_cast<float>(_contentResolution.getHeight()) );

        m_camera = this->createCamera_( renderport );
        // The main camera becomes the render camera that the scene and the picker use. It can
        // later be replaced through setRenderCamera.
        this->setRenderCamera( cameraInterface_( m_camera ) );

        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService != nullptr )
        {
            m_viewport = nodeService->createNode( Helper::stringizeString( m_serviceProvider, "RenderViewport" ) );
        }

        // If the node is missing or is not a viewport node, the render viewport becomes null. Even
        // so, a non-null node is still enabled and kept in m_viewport, so that finalize can
        // destroy it.
        RenderViewportNodeInterface * viewport = dynamic_cast<RenderViewportNodeInterface *>(m_viewport);

        if( viewport != nullptr )
        {
            viewport->setViewport( renderport );
        }

        if( m_viewport != nullptr )
        {
            m_viewport->enable();
        }

        this->setRenderViewport( viewport );

        // The arrow and the overlay each get their own camera with the same renderport. render
        // draws them through these cameras, not m_renderCamera, so a camera swapped in by
        // setRenderCamera does not move them.
        m_arrowCamera = this->createCamera_( renderport );
        m_debugCamera = this->createCamera_( renderport );

        return true;
    }

    void Player::finalize()
    {
        // The game ends its player before the application ends the render resources: the
        // overlay goes with the player then, or its text field never goes back to its pool.
        this->finalizeRenderResources();

        // m_scene is cleared before destroy runs, so anything called during the destroy sees no
        // current scene.
        if( m_scene != nullptr )
        {
            Node * scene = m_scene;
            m_scene = nullptr;

            scene->destroy();
        }

        this->destroyLeftScenes_();

        m_changeSceneCallback = nullptr;
        m_removeSceneCallback = nullptr;

        // The scene and the left scenes go before the cameras and the viewport. The render camera
        // and viewport pointers are only borrowed, so they are cleared, not destroyed.
        Node * nodes[] = {m_camera, m_debugCamera, m_arrowCamera, m_viewport};

        for( Node * node : nodes )
        {
            if( node != nullptr )
            {
                node->destroy();
            }
        }

        m_camera = nullptr;
        m_debugCamera = nullptr;
        m_arrowCamera = nullptr;
        m_viewport = nullptr;
        m_renderCamera = nullptr;
        m_renderViewport = nullptr;

        delete m_mousePickerSystem;
        m_mousePickerSystem = nullptr;

        delete m_globalHandleSystem;
        m_globalHandleSystem = nullptr;

        // The schedulers are destroyed after the scenes. The timing managers follow, each through
        // its own destroy.
        this->destroyScheduleManagers_();

        if( m_timingManager != nullptr )
        {
            m_timingManager->destroy();
            m_timingManager = nullptr;
        }

        if( m_timingManagerGlobal != nullptr )
        {
            m_timingManagerGlobal->destroy();
            m_timingManagerGlobal = nullptr;
        }

        delete m_affectorable;
        m_affectorable = nullptr;

        delete m_affectorableGlobal;
        m_affectorableGlobal = nullptr;

        // The join manager goes last. Every join call after this finds it null and does nothing.
        delete m_joins;
        m_joins = nullptr;
    }

    // m_schedulers is swapped into a local vector before anything is destroyed. A
    // destroySchedulerManager call made during a destroy then finds an empty list and returns
    // false after logging, instead of changing the vector being walked. Null entries are holes
    // left by destroySchedulerManager and are skipped.
    void Player::destroyScheduleManagers_()
    {
        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->destroy();
            m_scheduleManager = nullptr;
        }

        if( m_scheduleManagerGlobal != nullptr )
        {
            m_scheduleManagerGlobal->destroy();
            m_scheduleManagerGlobal = nullptr;
        }

        TVectorScheduleManagers schedulers;
        schedulers.swap( m_schedulers );

        for( ScheduleManagerInterface * scheduler : schedulers )
        {
            if( scheduler != nullptr )
            {
                scheduler->destroy();
            }
        }
    }

    // The new scheduler is appended. When this is called during tick, the index loop there meets
    // it in the same tick, because it re-reads the size each step. The Player keeps it until
    // destroySchedulerManager or finalize.
    ScheduleManagerInterface * Player::createSchedulerManager()
    {
        ScheduleManagerInterface * scheduler = static_cast<ScheduleManager *>(m_scheduleManagerFactory->createObject());

        scheduler->setServiceProvider( m_serviceProvider );

        m_schedulers.push_back( scheduler );

        return scheduler;
    }

    // This returns false and logs for null or unknown pointers. A second call with the same
    // pointer fails the same way, because the entry is already erased or nulled, and find never
    // matches a hole for a non-null pointer.
    bool Player::destroySchedulerManager( ScheduleManagerInterface * _scheduleManager )
    {
        TVectorScheduleManagers::iterator it_found = std::find( m_schedulers.begin(), m_schedulers.end(), _scheduleManager );

        if( _scheduleManager == nullptr || it_found == m_schedulers.end() )
        {
            LOGGER_ERROR( m_serviceProvider )("Player::destroySchedulerManager scheduler not found!");

            return false;
        }

        // During tick's walk an erase would shift the indices. Instead the slot becomes null, and
        // tick removes the holes after the walk.
        if( m_updatingSchedulers == true )
        {
            *it_found = nullptr;
        }
        else
        {
            m_schedulers.erase( it_found );
        }

        // The scheduler is destroyed only after it has left the list, or been nulled there, so no
        // walk can reach it afterwards.
        _scheduleManager->destroy();

        return true;
    }

    // Before initialize and after finalize the picker is null, so the camera is only stored. The
    // arrow keeps whatever viewport setArrow gave it.
    void Player::setRenderCamera( const RenderCameraInterface * _camera )
    {
        m_renderCamera = _camera;

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setRenderCamera( m_renderCamera );
        }
    }

    const RenderCameraInterface * Player::getRenderCamera() const
    {
        return m_renderCamera;
    }

    void Player::setRenderViewport( const RenderViewportInterface * _viewport )
    {
        m_renderViewport = _viewport;

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setRenderViewport( m_renderViewport );
        }
    }

    const RenderViewportInterface * Player::getRenderViewport() const
    {
        return m_renderViewport;
    }

    // Like the getters below, this returns null before initialize and after finalize.
    MousePickerSystemInterface * Player::getMousePickerSystem()
    {
        return m_mousePickerSystem;
    }

    GlobalHandleSystemInterface * Player::getGlobalHandleSystem()
    {
        return m_globalHandleSystem;
    }

    ScheduleManagerInterface * Player::getScheduleManager() const
    {
        return m_scheduleManager;
    }

    ScheduleManagerInterface * Player::getScheduleManagerGlobal() const
    {
        return m_scheduleManagerGlobal;
    }

    TimingManagerInterface * Player::getTimingManager() const
    {
        return m_timingManager;
    }

    TimingManagerInterface * Player::getTimingManagerGlobal() const
    {
        return m_timingManagerGlobal;
    }

    Affectorable * Player::getAffectorable() const
    {
        return m_affectorable;
    }

    Affectorable * Player::getAffectorableGlobal() const
    {
        return m_affectorableGlobal;
    }

    Join * Player::addJoin( Node * _left, Node * _right, const mt::vec2f & _offset )
    {
        if( m_joins == nullptr )
        {
            return nullptr;
        }

        return m_joins->addJoin( _left, _right, _offset );
    }

    void Player::removeJoin( Join * _join )
    {
        if( m_joins == nullptr )
        {
            return;
        }

        m_joins->removeJoin( _join );
    }

    // This is false when there is no join manager.
    bool Player::isJoin( const Node * _left, const Node * _right ) const
    {
        return m_joins != nullptr && m_joins->isJoin( _left, _right );
    }

    // With no join manager, _nodes is left untouched. Otherwise it holds whatever
    // JoinManager::getJoins writes.
    void Player::getJoins( const Node * _node, TVectorNodes & _nodes ) const
    {
        if( m_joins == nullptr )
        {
            return;
        }

        m_joins->getJoins( _node, _nodes );
    }
}
