/*
 * Builds the application's core services, registers them with the service provider and tears them
 * down again. initialize registers the constants service first and then runs a fixed chain of step
 * methods that each create a service, register it and start it, stopping at the first one that
 * fails. It then registers the script API and image decoders, reads command line flags and loads
 * project and game settings from the configuration service. finalize undoes this largely in
 * reverse, taking each service out of the provider before destroying it. The graveyard is
 * finalized there but destroyed only by the destructor.
 */
#include "Application/Application/Application.h"
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"
#include "Application/SceneCategoryGenerator/SceneCategoryGenerator.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/Log/LogServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"
#include "Interface/Kernel/WatchdogInterface.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/ImageDecoderArchive/ImageDecoderArchive.h"
#include "Codecs/ImageDecoderMemory/ImageDecoderMemory.h"

#include "Resources/ResourcePrototypes/ResourcePrototypes.h"
#include "Resources/ResourceReference/ResourceReference.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cmath>

SERVICE_FACTORY( ApplicationService, Tavik::ApplicationInterface, Tavik::Application )

namespace Tavik
{
    namespace
    {
        // Matches only a whole word with a space on each side. For example, " -dev " is found in
        // "game -dev -nofullscreen", but not in "-dev" with no padding, and not in " -devx ".
        bool s_hasOption( const String & _commandLine, const char * _option )
        {
            String word = " ";
            word += _option;
            word += " ";

            return _commandLine.find( word ) != String::npos;
        }

        // Taken out of the provider before it goes, so that nothing finds it afterwards.
        template<class T>
        void s_unregister( ServiceProviderInterface * _serviceProvider, T * _service )
        {
            // Removes the name only while the provider still maps it to this same object, so a
            // null service or one already replaced under that name is left registered as it is.
            if( _service != nullptr && _serviceProvider->getService( T::getStaticServiceName() ) == _service )
            {
                _serviceProvider->unregisterService( T::getStaticServiceName() );
            }
        }
    }

    // Service pointers stay null until initialize sets them, and finalize checks several of them
    // before use. Particles and both resource checks start on, and the command line can only turn
    // them off.
    Application::Application()
        : m_game( nullptr )
        , m_currentResolution( 0, 0 )
        , m_renderViewport( 0.f, 0.f, 0.f, 0.f )
        , m_particlesEnabled( true )
        , m_mouseBounded( false )
        , m_focus( true )
        , m_update( true )
        , m_windowResolution( 0, 0 )
        , m_bits( 0 )
        , m_fullscreen( false )
        , m_vsync( false )
        , m_renderWindowOption1( 0 )
        , m_renderWindowOption2( 0 )
        , m_contentResolution( 0, 0 )
        , m_fixedContentResolution( false )
        , m_fixedDisplayResolution( false )
        , m_createRenderWindow( false )
        , m_debugMask( 0 )
        , m_maxTiming( 100.f )
        , m_loaderService( nullptr )
        , m_resourceService( nullptr )
        , m_textService( nullptr )
        , m_nodeService( nullptr )
        , m_prototypeService( nullptr )
        , m_graveyard( nullptr )
        , m_consts( nullptr )
        , m_watchdog( nullptr )
        , m_cursorResource( nullptr )
        , m_projectVersion( 0 )
        , m_windowMaximizable( false )
        , m_vsyncChanged( false )
        , m_cursorMode( false )
        , m_cursorModeChanged( false )
        , m_mouseEnter( false )
        , m_inputMouseButtonEventBlock( false )
        , m_developmentMode( false )
        , m_nofullscreen( false )
        , m_windowModeCheck( false )
        , m_resourceCheck( true )
        , m_resourceCheckCritical( true )
        , m_batchMode( -1 )
    {
    }

    Application::~Application()
    {
        // Ended in finalize; the object stays until the render services that bury textures in
        // it are gone, since callers keep the service they found once.
        if( m_graveyard != nullptr )
        {
            serviceDestroyGraveyard( m_graveyard );
            m_graveyard = nullptr;
        }
    }

    bool Application::initialize( const String & _commandLine )
    {
        // Created before any step because the scene step, decoder registration and finalize all
        // read names from m_consts.
        serviceCreateConsts( &m_consts );
        m_serviceProvider->registerService( "Consts", m_consts );
        m_consts->initialize();

        // Each step returns false to end initialization at once.
        typedef bool (Application::*TInitializeStep)();

        // The steps run in this order. The scene step adds its generator to m_prototypeService, so
        // it must come after the first step.
        const TInitializeStep steps[] = {
            &Application::initializePrototypeManager_,
            &Application::initializeNodeManager_,
            &Application::initializeLoaderEngine_,
            &Application::initializeResourceManager_,
            &Application::initializeSceneManager_,
            &Application::initializeTextManager_,
            &Application::initializeWatchdog_,
            &Application::initializeGraveyard_
        };

        for( TInitializeStep step : steps )
        {
            if( (this->*step)() == false )
            {
                // Services made by earlier steps stay registered and held in members, where
                // finalize still finds them.
                return false;
            }
        }

        // Runs only after every step has succeeded, so the command line and configuration are
        // never read after a failed start.
        this->registerScriptApi_();
        this->registerDecoders_();
        this->readOptions_( _commandLine );
        this->readConfiguration_();

        return true;
    }

    bool Application::initializePrototypeManager_()
    {
        LOGGER_MESSAGE( m_serviceProvider )("Inititalizing PrototypeManager...");

        if( serviceCreatePrototypeService( &m_prototypeService ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "PrototypeService", m_prototypeService );

        return true;
    }

    bool Application::initializeNodeManager_()
    {
        NodeServiceInterface * nodeService = nullptr;
        if( serviceCreateNodeService( &nodeService ) == false )
        {
            return false;
        }

        // Nothing in this object holds the node service yet, so it is destroyed here. Otherwise
        // finalize would never see it.
        if( m_serviceProvider->registerService( "NodeService", nodeService ) == false )
        {
            serviceDestroyNodeService( nodeService );

            return false;
        }

        // Stored and started only once it is registered, and started before the node prototypes
        // are registered against it.
        m_nodeService = nodeService;
        m_nodeService->initialize();

        LOGGER_MESSAGE( m_serviceProvider )("Creating Object Factory...");

        registerApplicationNodePrototypes( m_serviceProvider );

        return true;
    }

    bool Application::initializeLoaderEngine_()
    {
        LOGGER_MESSAGE( m_serviceProvider )("Initializing Loader Engine...");

        LoaderServiceInterface * loaderService = nullptr;
        if( serviceCreateLoaderService( &loaderService ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "LoaderService", loaderService );

        // Held before the loader starts, so that it is still destroyed in finalize when initialize
        // fails.
        m_loaderService = loaderService;

        if( m_loaderService->initialize( Helper::stringizeString( m_serviceProvider, "protocol.xml" ) ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::initializeLoaderEngine_ invalid initialize Loader Engine");

            return false;
        }

        return true;
    }

    bool Application::initializeResourceManager_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Resource Manager...");

        if( serviceCreateResourceService( &m_resourceService ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "ResourceService", m_resourceService );

        // Resource prototypes are added after the service is registered and before it is
        // initialized.
        registerResourcePrototypes( m_serviceProvider );

        m_resourceService->initialize();

        return true;
    }

    bool Application::initializeSceneManager_()
    {
        LOGGER_INFO( m_serviceProvider )("initialize Scene Manager...");

        PrototypeGeneratorInterfacePtr generator = new SceneCategoryGenerator( m_serviceProvider );

        // Scenes are created through this generator under the scene category with no second name.
        // This step has no failure path.
        m_prototypeService->addPrototype( m_consts->c_Scene, tessel::const_string::none(), generator );

        return true;
    }

    bool Application::initializeTextManager_()
    {
        LOGGER_INFO( m_serviceProvider )("initialize Text Manager...");

        TextServiceInterface * textService = nullptr;
        if( serviceCreateTextService( &textService ) == false )
        {
            return false;
        }

        // Held before registration, so finalize still reaches it when registration fails.
        m_textService = textService;

        if( m_serviceProvider->registerService( "TextService", m_textService ) == false )
        {
            return false;
        }

        m_textService->initialize();

        return true;
    }

    bool Application::initializeWatchdog_()
    {
        LOGGER_MESSAGE( m_serviceProvider )("Inititalizing Watchdog...");

        if( serviceCreateWatchdog( &m_watchdog ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "Watchdog", m_watchdog );

        return true;
    }

    bool Application::initializeGraveyard_()
    {
        LOGGER_MESSAGE( m_serviceProvider )("Inititalizing Graveyard...");

        GraveyardInterface * graveyard = nullptr;
        if( serviceCreateGraveyard( &graveyard ) == false )
        {
            return false;
        }

        // Kept from here on, so that finalize ends it also when it does not start.
        m_graveyard = graveyard;

        // Registered before it starts, and m_graveyard is already set when initialize returns
        // false.
        m_serviceProvider->registerService( "Graveyard", m_graveyard );

        if( m_graveyard->initialize() == false )
        {
            return false;
        }

        return true;
    }

    void Application::registerDecoders_()
    {
        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        // Without a codec service, the image decoders are skipped and initialization still
        // succeeds.
        if( codecService == nullptr )
        {
            return;
        }

        // Each decoder factory is keyed and named with the same constant that finalize
        // unregisters.
        codecService->registerDecoder( m_consts->c_memoryImage, new DecoderFactory<ImageDecoderMemory>( m_serviceProvider, m_consts->c_memoryImage ) );
        codecService->registerDecoder( m_consts->c_archiveImage, new DecoderFactory<ImageDecoderArchive>( m_serviceProvider, m_consts->c_archiveImage ) );
    }

    void Application::readOptions_( const String & _commandLine )
    {
        if( s_hasOption( _commandLine, "-particles" ) == true )
        {
            // The flag turns particles off.
            m_particlesEnabled = false;
        }

        if( s_hasOption( _commandLine, "-dev" ) == true )
        {
            m_developmentMode = true;
        }

        if( s_hasOption( _commandLine, "-noresourcecheck" ) == true )
        {
            m_resourceCheck = false;
        }

        // Checked on its own: " -noresourcecheck " does not match inside "
        // -noresourcecheckcritical " because a "c" follows it and not a space. So each flag must
        // be given separately to turn off both checks.
        if( s_hasOption( _commandLine, "-noresourcecheckcritical" ) == true )
        {
            m_resourceCheckCritical = false;
        }

        if( s_hasOption( _commandLine, "-nofullscreen" ) == true )
        {
            m_nofullscreen = true;
        }
    }

    void Application::readConfiguration_()
    {
        ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        m_companyName = configService->getValue( "Project", "Company", u"NONAME" );
        m_projectName = configService->getValue( "Project", "Name", u"UNKNOWN" );
        m_platformName = configService->getValue( "Project", "Platform", Helper::stringizeString( m_serviceProvider, "WIN" ) );
        m_projectCodename = configService->getValue( "Project", "Codename", tessel::const_string::none() );
        m_projectVersion = configService->getValue( "Project", "Version", static_cast<std::uint32_t>(0) );

        m_contentResolution = configService->getValue( "Game", "ContentResolution", Resolution( 1024, 768 ) );
        m_fixedContentResolution = configService->getValue( "Game", "FixedContentResolution", true );
        m_fixedDisplayResolution = configService->getValue( "Game", "FixedDisplayResolution", true );
        m_windowModeCheck = configService->getValue( "Game", "WindowModeCheck", false );

        TVectorAspectRatioViewports viewports;
        // Every AspectRatioViewport entry of the Game section is collected into viewports.
        configService->getValues( "Game", "AspectRatioViewport", viewports );

        for( const AspectRatioViewports & entry : viewports )
        {
            // The viewports are keyed by width divided by height. Entries 4 by 3 and 8 by 6 give
            // the same key, so the later entry overwrites the earlier one.
            float aspect = entry.width / entry.height;

            m_aspectRatioViewports[aspect] = entry.viewport;
        }
    }

    void Application::finalize()
    {
        // Render resources of the game are released first, while the resource, text and graveyard
        // services they may use still exist.
        if( m_game != nullptr )
        {
            m_game->finalizeRenderResources();
        }

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        // m_consts is null when initialize never ran, and the decoder names come from it.
        if( codecService != nullptr && m_consts != nullptr )
        {
            codecService->unregisterDecoder( m_consts->c_memoryImage );
            codecService->unregisterDecoder( m_consts->c_archiveImage );
        }

        if( m_nodeService != nullptr )
        {
            // The node service is only finalized here. It is destroyed later, after the graveyard
            // has ended.
            m_nodeService->finalize();
        }

        this->unregisterScriptApi_();

        if( m_cursorResource != nullptr )
        {
            // Drops this object's reference to the cursor resource before the resource service
            // goes.
            m_cursorResource->decrementReference();
            m_cursorResource = nullptr;
        }

        if( m_game != nullptr )
        {
            // The game goes before the resource service it was built on.
            s_unregister( m_serviceProvider, m_game );

            serviceDestroyGameService( m_game );
            m_game = nullptr;
        }

        if( m_resourceService != nullptr )
        {
            // Finalized before it leaves the provider, so its resources can still find other
            // services while they are released.
            m_resourceService->finalize();

            s_unregister( m_serviceProvider, m_resourceService );

            serviceDestroyResourceService( m_resourceService );
            m_resourceService = nullptr;
        }

        // s_unregister skips a null watchdog.
        s_unregister( m_serviceProvider, m_watchdog );
        serviceDestroyWatchdog( m_watchdog );
        m_watchdog = nullptr;

        s_unregister( m_serviceProvider, m_loaderService );
        serviceDestroyLoaderService( m_loaderService );
        m_loaderService = nullptr;

        if( m_textService != nullptr )
        {
            m_textService->finalize();

            s_unregister( m_serviceProvider, m_textService );

            serviceDestroyTextService( m_textService );
            m_textService = nullptr;
        }

        // Released resources and fonts bury their textures here: it ends after them, and
        // before the render services it keeps textures of. The object itself goes with the
        // application.
        if( m_graveyard != nullptr )
        {
            m_graveyard->finalize();

            s_unregister( m_serviceProvider, m_graveyard );
        }

        s_unregister( m_serviceProvider, m_nodeService );
        // Destroyed only after the graveyard has ended.
        serviceDestroyNodeService( m_nodeService );
        m_nodeService = nullptr;

        s_unregister( m_serviceProvider, m_prototypeService );
        serviceDestroyPrototypeService( m_prototypeService );
        m_prototypeService = nullptr;

        // Goes last, since the decoder removal above needs its names.
        s_unregister( m_serviceProvider, m_consts );
        serviceDestroyConsts( m_consts );
        m_consts = nullptr;
    }

    bool Application::hasWindowMaximizeBox() const
    {
        return m_windowMaximizable;
    }

    // Only stores the values. Nothing here applies them to a window.
    void Application::setWindowSettings( const Resolution & _size, std::uint32_t _bits, bool _fullscreen, bool _vsync )
    {
        m_windowResolution = _size;
        m_bits = _bits;
        m_fullscreen = _fullscreen;
        m_vsync = _vsync;
    }
}
