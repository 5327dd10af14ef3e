#include "Scene/Player/Player.h"

#include "Scene/Node/Node.h"
#include "Scene/Affectorable/Affectorable.h"
#include "Scene/Camera/Camera.h"
#include "Scene/GlobalHandleSystem/GlobalHandleSystem.h"
#include "Scene/JoinManager/JoinManager.h"
#include "Scene/MousePickerSystem/MousePickerSystem.h"
#include "Scene/ScheduleManager/ScheduleManager.h"
#include "Scene/Scene/Scene.h"
#include "Scene/TimingManager/TimingManager.h"

#include "Interface/ApplicationInterface.h"
#include "Interface/ArrowInterface.h"
#include "Interface/GlobalHandleSystemInterface.h"
#include "Interface/ModuleServiceInterface.h"
#include "Interface/MousePickerSystemInterface.h"
#include "Interface/NodeServiceInterface.h"
#include "Interface/PlatformInterface.h"
#include "Interface/PrefetcherServiceInterface.h"
#include "Interface/PrototypeServiceInterface.h"
#include "Interface/RenderServiceInterface.h"
#include "Interface/RenderTextureServiceInterface.h"
#include "Interface/RenderViewportNodeInterface.h"
#include "Interface/TextFieldInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

SERVICE_FACTORY( PlayerService, Tavik::PlayerServiceInterface, Tavik::Player )

namespace Tavik
{
    namespace
    {
        // The 2D affine part of a row-vector matrix: the translation is its fourth row.
        mt::vec2f s_transformAffine( const mt::vec2f & _point, const mt::mat4f & _matrix )
        {
            mt::vec2f result;
            mt::mul_v2_m4( result, _point, _matrix );

            return result;
        }

        // Window fractions (y downwards) to clip space (y upwards).
        mt::vec2f s_screenToClip( const mt::vec2f & _point )
        {
            return mt::vec2f( 2.f * _point.x - 1.f, -(2.f * _point.y - 1.f) );
        }

        class VisitorPlayerFactoryManager
            : public VisitorPrototypeGenerator
        {
        public:
            VisitorPlayerFactoryManager( const tessel::const_string & _category, std::ostringstream & _stream )
                : m_category( _category )
                , m_stream( _stream )
            {
            }

        public:
            void visit( const tessel::const_string & _category, const tessel::const_string & _prototype, const PrototypeGeneratorInterfacePtr & _generator ) override
            {
                if( _category != m_category )
                {
                    return;
                }

                std::uint32_t count = _generator->count();

                if( count == 0 )
                {
                    return;
                }

                m_stream << "Factory Object " << _prototype.c_str() << ": " << count << "\n";
            }

        protected:
            tessel::const_string m_category;
            std::ostringstream & m_stream;
        };
    }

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
    }

    void Player::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * Player::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    bool Player::setCurrentScene( const tessel::const_string & _name, bool _destroyOld, bool _destroyAfterSwitch, const SceneChangeCallbackInterfacePtr & _callback )
    {
        if( m_changeScene == true )
        {
            return false;
        }

        if( m_changeSceneName != _name )
        {
            m_changeSceneName = _name;
        }

        if( m_scene != nullptr && m_scene->getName() == m_changeSceneName )
        {
            m_restartScene = true;
        }

        m_changeSceneDestroyOld = _destroyOld;
        m_changeSceneDestroyAfterSwitch = _destroyAfterSwitch;
        m_changeScene = true;

        // The cancelled removal is never carried out: its callback must not fire at a later one.
        m_removeScene = false;
        m_removeSceneCallback = nullptr;

        if( _callback != nullptr )
        {
            m_changeSceneCallback = _callback;
        }

        return true;
    }

    bool Player::removeCurrentScene( const SceneRemoveCallbackInterfacePtr & _callback )
    {
        if( m_removeScene == true )
        {
            return false;
        }

        // The cancelled switch is never carried out: its callback must not fire at a later one.
        m_changeScene = false;
        m_changeSceneCallback = nullptr;

        m_removeScene = true;

        if( _callback != nullptr )
        {
            m_removeSceneCallback = _callback;
        }

        return true;
    }

    Node * Player::getCurrentScene() const
    {
        return m_scene;
    }

    float Player::getTime() const
    {
        return m_time;
    }

    void Player::update()
    {
        if( m_changeScene == true )
        {
            this->updateChangeScene_();
        }
        else if( m_removeScene == true )
        {
            this->updateRemoveScene_();
        }
    }

    void Player::updateChangeScene_()
    {
        Node * oldScene = m_scene;

        m_changeScene = false;
        m_scene = nullptr;

        if( m_restartScene == true && oldScene != nullptr )
        {
            m_restartScene = false;

            if( m_changeSceneName != oldScene->getName() )
            {
                m_changeSceneName = oldScene->getName();
            }
        }

        this->leaveScene_();

        bool destroyOld = m_changeSceneDestroyOld;
        bool destroyAfterSwitch = m_changeSceneDestroyAfterSwitch;

        if( oldScene != nullptr && destroyOld == true && destroyAfterSwitch == false )
        {
            oldScene->destroy();
        }

        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService != nullptr )
        {
            nodeService->clearHomeless();
        }

        if( oldScene != nullptr && destroyOld == true && destroyAfterSwitch == true )
        {
            oldScene->destroy();
        }

        // A scene kept alive by the request leaves the player's hands: parked, inactive, until the
        // next switch or removal clears the parked nodes, instead of being lost.
        if( oldScene != nullptr && destroyOld == false )
        {
            if( nodeService != nullptr )
            {
                nodeService->addHomeless( oldScene );
            }
        }

        if( m_joins != nullptr )
        {
            m_joins->removeAll();
        }

        SceneChangeCallbackInterfacePtr callback = m_changeSceneCallback;
        m_changeSceneCallback = nullptr;

        if( callback != nullptr )
        {
            callback->onSceneChange( nullptr, false );
        }

        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        Factorable * prototype = nullptr;

        if( prototypeService != nullptr )
        {
            prototype = prototypeService->generatePrototype( Helper::stringizeString( m_serviceProvider, "Scene" ), m_changeSceneName );
        }

        Node * scene = dynamic_cast<Node *>(prototype);

        if( scene == nullptr && prototype != nullptr )
        {
            prototype->destroy();
        }

        if( scene == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Player::updateChangeScene scene not found %s"
                , m_changeSceneName.c_str()
                );

            if( m_mousePickerSystem != nullptr )
            {
                m_mousePickerSystem->setScene( nullptr );
            }

            if( callback != nullptr )
            {
                callback->onSceneChange( nullptr, false );
            }

            return;
        }

        m_scene = scene;

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setScene( scene );
        }

        if( callback != nullptr )
        {
            callback->onSceneChange( scene, false );
        }

        scene->enable();

        if( m_arrow != nullptr )
        {
            m_arrow->enable();
        }

        if( callback != nullptr )
        {
            callback->onSceneChange( scene, true );
        }
    }

    void Player::leaveScene_()
    {
        // What belonged to the scene being left: the arrow leaves it, and its scene-local
        // schedules, timings and affectors end.
        if( m_arrow != nullptr )
        {
            m_arrow->removeFromParent();
            m_arrow->disable();
        }

        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->removeAll();
        }

        if( m_timingManager != nullptr )
        {
            m_timingManager->removeAll( false );
        }

        if( m_affectorable != nullptr )
        {
            m_affectorable->stopAllAffectors();
        }
    }

    void Player::updateRemoveScene_()
    {
        m_removeScene = false;

        if( m_scene != nullptr )
        {
            this->leaveScene_();

            if( m_globalHandleSystem != nullptr )
            {
                m_globalHandleSystem->clear();
            }

            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

            if( nodeService != nullptr )
            {
                nodeService->clearHomeless();
            }

            // Nobody can make a removed scene current again: it goes now, not with the program.
            Node * scene = m_scene;
            m_scene = nullptr;

            scene->destroy();

            if( m_joins != nullptr )
            {
                m_joins->removeAll();
            }
        }

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setScene( nullptr );
        }

        SceneRemoveCallbackInterfacePtr callback = m_removeSceneCallback;
        m_removeSceneCallback = nullptr;

        if( callback != nullptr )
        {
            callback->onSceneRemove();
        }
    }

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

    bool Player::initialize( const Resolution & _contentResolution, const Resolution & _currentResolution )
    {
        m_mousePickerSystem = new MousePickerSystem( m_serviceProvider );
        m_globalHandleSystem = new GlobalHandleSystem( m_serviceProvider );
        m_joins = new JoinManager( m_serviceProvider );

        m_scheduleManager = static_cast<ScheduleManagerInterface *>(static_cast<ScheduleManager *>(m_scheduleManagerFactory->createObject()));
        m_scheduleManagerGlobal = static_cast<ScheduleManagerInterface *>(static_cast<ScheduleManager *>(m_scheduleManagerFactory->createObject()));
        m_timingManager = static_cast<TimingManagerInterface *>(static_cast<TimingManager *>(m_timingManagerFactory->createObject()));
        m_timingManagerGlobal = static_cast<TimingManagerInterface *>(static_cast<TimingManager *>(m_timingManagerFactory->createObject()));

        m_scheduleManager->setServiceProvider( m_serviceProvider );
        m_scheduleManagerGlobal->setServiceProvider( m_serviceProvider );
        m_timingManager->setServiceProvider( m_serviceProvider );
        m_timingManagerGlobal->setServiceProvider( m_serviceProvider );

        m_affectorable = new Affectorable();
        m_affectorableGlobal = new Affectorable();

        m_contentResolution = _contentResolution;
        m_currentResolution = _currentResolution;

        Viewport renderport( 0.f, 0.f, static_cast<float>(_contentResolution.getWidth()), static_cast<float>(_contentResolution.getHeight()) );

        m_camera = this->createCamera_( renderport );
        this->setRenderCamera( cameraInterface_( m_camera ) );

        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService != nullptr )
        {
            m_viewport = nodeService->createNode( Helper::stringizeString( m_serviceProvider, "RenderViewport" ) );
        }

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

        m_arrowCamera = this->createCamera_( renderport );
        m_debugCamera = this->createCamera_( renderport );

        return true;
    }

    void Player::finalize()
    {
        if( m_scene != nullptr )
        {
            Node * scene = m_scene;
            m_scene = nullptr;

            scene->destroy();
        }

        m_changeSceneCallback = nullptr;
        m_removeSceneCallback = nullptr;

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

        delete m_joins;
        m_joins = nullptr;
    }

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

    bool Player::initializeRenderResources()
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService == nullptr )
        {
            return false;
        }

        m_debugConsole = nodeService->createNode( Helper::stringizeString( m_serviceProvider, "TextField" ) );

        if( m_debugConsole == nullptr )
        {
            return false;
        }

        m_debugConsoleText = dynamic_cast<TextFieldInterface *>(m_debugConsole);

        if( m_debugConsoleText != nullptr )
        {
            m_debugConsoleText->setFontName( Helper::stringizeString( m_serviceProvider, "__CONSOLE_FONT__" ) );
            m_debugConsoleText->setTextID( Helper::stringizeString( m_serviceProvider, "__ID_TEXT_CONSOLE" ) );
        }

        m_debugConsole->enable();

        return true;
    }

    void Player::finalizeRenderResources()
    {
        if( m_debugConsole == nullptr )
        {
            return;
        }

        Node * console = m_debugConsole;
        m_debugConsole = nullptr;
        m_debugConsoleText = nullptr;

        console->destroy();
    }

    bool Player::beginUpdate()
    {
        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->update();
        }

        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->update();
        }

        return true;
    }

    void Player::tick( float _timing )
    {
        m_fpsTiming += _timing;

        if( m_fpsTiming >= 1000.f )
        {
            RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

            if( renderService != nullptr )
            {
                m_fps = renderService->getDebugInfo().frameCount;
                renderService->resetFrameCount();
            }

            while( m_fpsTiming >= 1000.f )
            {
                m_fpsTiming -= 1000.f;
            }
        }

        float current = m_time;

        Node * nodes[] = {m_camera, m_arrowCamera, m_arrow, m_scene};

        for( Node * node : nodes )
        {
            if( node != nullptr )
            {
                node->update( current, _timing );
            }
        }

        if( m_joins != nullptr )
        {
            m_joins->update();
        }

        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->update( current, _timing );
        }

        if( m_scheduleManagerGlobal != nullptr )
        {
            m_scheduleManagerGlobal->update( current, _timing );
        }

        // A listener may create or destroy schedulers meanwhile: destroyed ones leave a hole
        // that is closed after the walk, new ones are met in it.
        m_updatingSchedulers = true;

        for( TVectorScheduleManagers::size_type index = 0; index != m_schedulers.size(); ++index )
        {
            ScheduleManagerInterface * scheduler = m_schedulers[index];

            if( scheduler != nullptr )
            {
                scheduler->update( current, _timing );
            }
        }

        m_updatingSchedulers = false;

        m_schedulers.erase( std::remove( m_schedulers.begin(), m_schedulers.end(), nullptr ), m_schedulers.end() );

        if( m_affectorable != nullptr )
        {
            m_affectorable->updateAffectors( current, _timing );
        }

        if( m_affectorableGlobal != nullptr )
        {
            m_affectorableGlobal->updateAffectors( current, _timing );
        }

        if( m_timingManager != nullptr )
        {
            m_timingManager->update( current, _timing );
        }

        if( m_timingManagerGlobal != nullptr )
        {
            m_timingManagerGlobal->update( current, _timing );
        }

        ModuleServiceInterface * moduleService = Helper::getService<ModuleServiceInterface>( m_serviceProvider );

        if( moduleService != nullptr )
        {
            moduleService->update( current, _timing );
        }

        m_time += _timing;
    }

    void Player::render()
    {
        if( m_changeScene == true )
        {
            return;
        }

        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        std::uint32_t debugMask = application != nullptr ? application->getDebugMask() : 0;

        if( m_scene != nullptr )
        {
            m_scene->render( m_renderViewport, m_renderCamera, debugMask );
        }

        ModuleServiceInterface * moduleService = Helper::getService<ModuleServiceInterface>( m_serviceProvider );

        if( moduleService != nullptr )
        {
            moduleService->render( m_renderViewport, m_renderCamera, debugMask );
        }

        if( m_arrow != nullptr && m_arrow->hasParent() == false )
        {
            m_arrow->render( m_renderViewport, cameraInterface_( m_arrowCamera ), debugMask );
        }

        if( m_debugText == 0 || m_debugConsole == nullptr )
        {
            return;
        }

        String text = this->makeDebugText();

        if( m_debugConsoleText != nullptr )
        {
            TVectorString args;
            args.push_back( text );

            m_debugConsoleText->setTextFormatArgs( args );
        }

        if( application != nullptr )
        {
            float aspect;
            Viewport viewport;
            application->getGameViewport( aspect, viewport );

            m_debugConsole->setLocalPosition( mt::vec3f( viewport.begin.x, viewport.begin.y, 0.f ) );
        }

        m_debugConsole->render( m_renderViewport, cameraInterface_( m_debugCamera ), debugMask );
    }

    String Player::makeDebugText() const
    {
        std::ostringstream stream;

        stream << "FPS: " << m_fps << "\n";

        if( m_debugText == 2 || m_debugText == 3 )
        {
            RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

            if( renderService != nullptr )
            {
                const RenderDebugInfo & info = renderService->getDebugInfo();

                double area = static_cast<double>(m_contentResolution.getWidth()) * static_cast<double>(m_contentResolution.getHeight());
                double fillrate = area > 0.0 ? info.fillrate / area : 0.0;

                stream << "Fillrate " << std::fixed << std::setprecision( 2 ) << fillrate << " (Object " << info.object << " Triangle " << info.triangle << ")" << "\n";
                stream << "DIP: " << info.dips << "\n";
                stream << "Smart Batch: " << renderService->getBatchMode() << " " << info.batch << "\n";
            }

            RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

            if( textureService != nullptr )
            {
                const RenderTextureDebugInfo & info = textureService->getTextureDebugInfo();

                stream << std::fixed << std::setprecision( 2 );
                stream << "Texture Memory Usage: " << static_cast<float>(info.textureMemory) * (1.f / 1048576.f) << "\n";
                stream << "Texture Count: " << info.textureCount << "\n";
            }

            PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider );

            if( platform != nullptr )
            {
                // The platform counts the process's threads, so the line says so.
                stream << "Thread Count: " << platform->getProcessThreadCount() << "\n";
            }

            stream << "Particles: " << 0 << "\n";
        }

        if( m_debugText == 2 )
        {
            PrefetcherServiceInterface * prefetcherService = Helper::getService<PrefetcherServiceInterface>( m_serviceProvider );

            if( prefetcherService != nullptr )
            {
                PrefetcherDebugInfo info = prefetcherService->getPrefetcherDebugInfo();

                stream << "Prefetcher: decoder " << info.decoderCount << "\n";
                stream << "Prefetcher: data " << info.dataCount << "\n";
            }

            std::uint32_t trapCount = m_mousePickerSystem != nullptr ? m_mousePickerSystem->getPickerTrapCount() : 0;

            stream << "PickerTrapCount:" << trapCount << "\n";
        }

        if( m_debugText == 3 )
        {
            PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

            if( prototypeService != nullptr )
            {
                VisitorPlayerFactoryManager visitor( Helper::stringizeString( m_serviceProvider, "Node" ), stream );

                prototypeService->visitGenerators( &visitor );
            }
        }

        const std::string text = stream.str();

        return String( text.c_str(), text.size() );
    }

    void Player::toggleDebugText()
    {
        m_debugText = (m_debugText + 1) % 4;

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService != nullptr )
        {
            renderService->enableDebugMode( m_debugText > 1 );
        }
    }

    void Player::setArrow( Node * _arrow )
    {
        if( m_arrow != nullptr )
        {
            m_arrow->disable();
        }

        m_arrow = _arrow;
        m_arrowInterface = dynamic_cast<ArrowInterface *>(_arrow);

        if( m_arrow != nullptr )
        {
            m_arrow->setRenderCamera( cameraInterface_( m_arrowCamera ) );
            m_arrow->setRenderViewport( m_renderViewport );

            if( m_scene != nullptr )
            {
                m_arrow->enable();
            }
        }

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->setArrow( m_arrowInterface );
        }
    }

    Node * Player::getArrow() const
    {
        return m_arrow;
    }

    void Player::calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint )
    {
        if( m_renderCamera == nullptr )
        {
            _worldPoint = _screenPoint;

            return;
        }

        // The camera keeps its inverses; a mouse event only reads them.
        const mt::mat4f & projectionInv = m_renderCamera->getCameraProjectionMatrixInv();
        const mt::mat4f & viewInv = m_renderCamera->getCameraViewMatrixInv();

        mt::vec2f projected = s_transformAffine( s_screenToClip( _screenPoint ), projectionInv );

        _worldPoint = s_transformAffine( projected, viewInv );
    }

    void Player::calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta )
    {
        if( m_renderCamera == nullptr )
        {
            _worldDelta = _screenDelta;

            return;
        }

        const mt::mat4f & projectionInv = m_renderCamera->getCameraProjectionMatrixInv();

        mt::vec2f moved = s_transformAffine( s_screenToClip( _screenPoint + _screenDelta ), projectionInv );
        mt::vec2f origin = s_transformAffine( s_screenToClip( _screenPoint ), projectionInv );

        _worldDelta = moved - origin;
    }

    ScheduleManagerInterface * Player::createSchedulerManager()
    {
        ScheduleManagerInterface * scheduler = static_cast<ScheduleManager *>(m_scheduleManagerFactory->createObject());

        scheduler->setServiceProvider( m_serviceProvider );

        m_schedulers.push_back( scheduler );

        return scheduler;
    }

    bool Player::destroySchedulerManager( ScheduleManagerInterface * _scheduleManager )
    {
        TVectorScheduleManagers::iterator it_found = std::find( m_schedulers.begin(), m_schedulers.end(), _scheduleManager );

        if( _scheduleManager == nullptr || it_found == m_schedulers.end() )
        {
            LOGGER_ERROR( m_serviceProvider )("Player::destroySchedulerManager scheduler not found!");

            return false;
        }

        if( m_updatingSchedulers == true )
        {
            *it_found = nullptr;
        }
        else
        {
            m_schedulers.erase( it_found );
        }

        _scheduleManager->destroy();

        return true;
    }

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

    bool Player::isJoin( const Node * _left, const Node * _right ) const
    {
        return m_joins != nullptr && m_joins->isJoin( _left, _right );
    }

    void Player::getJoins( const Node * _node, TVectorNodes & _nodes ) const
    {
        if( m_joins == nullptr )
        {
            return;
        }

        m_joins->getJoins( _node, _nodes );
    }

    bool Player::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalKeyEvent( _point, _key, _char, _isDown, _repeating );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleKeyEvent( _point, _key, _char, _isDown, _repeating );
    }

    bool Player::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseButtonEvent( _touchId, _point, _button, _isDown );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseButtonEvent( _touchId, _point, _button, _isDown );
    }

    bool Player::handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseButtonEventBegin( _touchId, _point, _button, _isDown );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseButtonEventBegin( _touchId, _point, _button, _isDown );
    }

    bool Player::handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseButtonEventEnd( _touchId, _point, _button, _isDown );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseButtonEventEnd( _touchId, _point, _button, _isDown );
    }

    bool Player::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseMove( _touchId, _point, _dx, _dy );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseMove( _touchId, _point, _dx, _dy );
    }

    bool Player::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        if( m_globalHandleSystem != nullptr )
        {
            m_globalHandleSystem->handleGlobalMouseWheel( _touchId, _point, _wheel );
        }

        return m_mousePickerSystem != nullptr && m_mousePickerSystem->handleMouseWheel( _touchId, _point, _wheel );
    }

    Scene * Player::activeScene_() const
    {
        Scene * scene = dynamic_cast<Scene *>(m_scene);

        if( scene == nullptr || scene->isActivate() == false )
        {
            return nullptr;
        }

        return scene;
    }

    void Player::onAppMouseLeave()
    {
        if( m_arrowInterface != nullptr )
        {
            m_arrowInterface->onAppMouseLeave();
        }

        if( Scene * scene = this->activeScene_() )
        {
            scene->onAppMouseLeave();
        }

        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->handleMouseLeave();
        }
    }

    void Player::onAppMouseEnter( const mt::vec2f & _point )
    {
        (void)_point;

        if( m_arrowInterface != nullptr )
        {
            m_arrowInterface->onAppMouseEnter();
        }

        if( Scene * scene = this->activeScene_() )
        {
            scene->onAppMouseEnter();
        }
    }

    void Player::onAppMousePosition( const mt::vec2f & _point )
    {
        if( m_mousePickerSystem != nullptr )
        {
            m_mousePickerSystem->handleMousePosition( _point );
        }
    }

    void Player::onFocus( bool _focus )
    {
        if( Scene * scene = this->activeScene_() )
        {
            scene->onFocus( _focus );
        }
    }

    void Player::onFullscreen( const Resolution & _resolution )
    {
        m_currentResolution = _resolution;
    }

    void Player::onFixedContentResolution( const Resolution & _resolution )
    {
        m_currentResolution = _resolution;
    }
}
