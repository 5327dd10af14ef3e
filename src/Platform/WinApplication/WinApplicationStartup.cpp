// WinApplication's start-up: the service chain in its order, the built-in plug-ins, the plug-in
// libraries and modules of the game configuration, the game's set-up, the single-instance
// guard, the window and the render window.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Codec/ConverterServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/File/HttpSystemInterface.h"
#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Log/LogServiceInterface.h"
#include "Interface/Kernel/ModuleServiceInterface.h"
#include "Interface/Kernel/NotificationServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface2.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PluginServiceInterface.h"
#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"
#include "Interface/Thread/ThreadSystemInterface.h"
#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"
#include "Interface/Platform/WindowsLayerInterface.h"

#include "Platform/AlreadyRunningMonitor/AlreadyRunningMonitor.h"
#include "Platform/FrameLimiter/FrameLimiter.h"
#include "Platform/WinTimer/WinTimer.h"

#include "Kernel/Ini/IniUtil.h"
#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "Host/System/RuntimeApi.h"
#include "Host/System/SystemInfo.h"
#include "Host/Time/TimeApi.h"
#include "Host/Window/CursorApi.h"
#include "Host/Window/WindowApi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace Tavik
{
    // The built-in plug-ins' creators, each defined in its own library.
    bool initPluginWin32FileGroup( PluginInterface ** _plugin );
    // Each creator reports success as its result and hands the plug-in back through the
    // out-parameter; the callers below initialise it with the service provider and keep it in
    // m_builtinPlugins.
    bool initPluginZip( PluginInterface ** _plugin );
    bool initPluginLZ4( PluginInterface ** _plugin );
    bool initPluginImageCodec( PluginInterface ** _plugin );
    bool initPluginSoundCodec( PluginInterface ** _plugin );
    bool initPluginOggVorbisCodec( PluginInterface ** _plugin );
    bool initPluginAmplifier( PluginInterface ** _plugin );
    bool initPluginVideoCodec( PluginInterface ** _plugin );
    bool initPluginPathFinder( PluginInterface ** _plugin );
}

namespace Tavik
{
    namespace
    {
        // Passed to m_threadService->initialize in initializeThreadService_, right after the
        // ThreadService is registered.
        constexpr std::uint32_t THREAD_COUNT = 16;
        // The vertex and index limits are handed together to m_renderService->initialize in
        // initializeRenderService_.
        constexpr std::uint32_t RENDER_MAX_VERTICES = 32000;
        constexpr std::uint32_t RENDER_MAX_INDICES = 48000;

        // Opened from the root file group that setupFileService mounts, so the current directory
        // must hold it before initializeConfigEngine_ or the Resource lookup in start_ can
        // succeed.
        const char s_applicationSettings[] = "application.ini";
    }

    // One row of start-up's service chain: a service made by its creator into its member,
    // announced, registered under its name and initialised before or after registering; or an
    // irregular step, a method of its own.
    struct WinApplication::StartupStep
    {
        // CHECKED makes a failed registerService end start-up; UNCHECKED ignores that result and
        // goes on to any initialisation after registering.
        enum ERegistration
        {
            CHECKED,
            UNCHECKED
        };

        // NONE never calls creator.initialize. BEFORE_REGISTERING initialises first, so a failing
        // service is never registered. AFTER_REGISTERING registers first, so the service is
        // visible to others while it initialises.
        enum EInitialization
        {
            NONE,
            BEFORE_REGISTERING,
            AFTER_REGISTERING
        };

        // Plain function pointers keep each row a literal type, so the whole step table can be a
        // static constexpr array.
        struct Creator
        {
            // Creates the service into its WinApplication member and returns it as a
            // ServiceInterface, or null when creation failed.
            ServiceInterface * (*create)( WinApplication & _application );
            // Null when the member's type has no argument-less initialize(); whole() rejects such
            // a row if it asks for initialisation.
            bool (*initialize)( WinApplication & _application );
        };

        // Row for an irregular step: only method is set. runStartupStep_ checks method first, so
        // the other fields of such a row are never read.
        constexpr StartupStep( bool (WinApplication::*_method)() )
            : method( _method )
        {
        }

        // Row for a regular service; method stays null. Either failure text may be null, and then
        // that failure returns false without a log line.
        constexpr StartupStep( const char * _announcement, Creator _creator, const char * _name, ERegistration _registration, EInitialization _initialization
            , const char * _createFailed = nullptr, const char * _initializeFailed = nullptr )
            : announcement( _announcement )
            , creator( _creator )
            , name( _name )
            , registration( _registration )
            , initialization( _initialization )
            , createFailed( _createFailed )
            , initializeFailed( _initializeFailed )
        {
        }

        // Member is a pointer to a service-pointer field of WinApplication and Create the matching
        // serviceCreate function; the field's type must convert to ServiceInterface * or this
        // fails to compile.
        template<auto Member, auto Create>
        static ServiceInterface * create( WinApplication & _application )
        {
            // The field's own address goes to Create, so the new service lands straight in the
            // member that the rest of WinApplication reads.
            if( Create( &(_application.*Member) ) == false )
            {
                return nullptr;
            }

            return _application.*Member;
        }

        // Instantiated only when HasInitialize holds, so the no-argument call below always names
        // an existing method.
        template<auto Member>
        static bool initializeMember( WinApplication & _application )
        {
            return (_application.*Member)->initialize();
        }

        // Primary template: any type without a matching initialize() falls here and yields false.
        template<class T, class = void>
        struct HasInitialize : std::false_type
        {
        };

        // Chosen only when initialize() can be called with no arguments; a type whose initialize
        // needs arguments makes the decltype ill-formed and falls back to false.
        template<class T>
        struct HasInitialize<T, std::void_t<decltype( std::declval<T &>().initialize() )>> : std::true_type
        {
        };

        // Left undefined on purpose for every other form, so a Member that is not a pointer field
        // of WinApplication stops compilation.
        template<class M>
        struct MemberService;

        // Strips T out of a pointer-to-member of type T * WinApplication::*; for m_scriptService
        // this yields the script service's interface type.
        template<class T>
        struct MemberService<T * WinApplication::*>
        {
            typedef T type;
        };

        // Builds a row's Creator at compile time, pairing create with initializeMember only when
        // the member's type offers initialize().
        template<auto Member, auto Create>
        static constexpr Creator service()
        {
            // if constexpr keeps initializeMember<Member> from being instantiated at all for types
            // without initialize().
            if constexpr( HasInitialize<typename MemberService<decltype( Member )>::type>::value == true )
            {
                return Creator{&create<Member, Create>, &initializeMember<Member>};
            }
            else
            {
                return Creator{&create<Member, Create>, nullptr};
            }
        }

        // Compile-time check over a whole table: every regular row that asks for initialisation
        // must carry an initializer. Rows with a method are skipped.
        template<std::size_t N>
        static constexpr bool whole( const StartupStep (&_steps)[N] )
        {
            for( const StartupStep & step : _steps )
            {
                // A row with initialization NONE and no initializer is fine, since runStartupStep_
                // only calls initialize for the other two values.
                if( step.method == nullptr && step.initialization != NONE && step.creator.initialize == nullptr )
                {
                    return false;
                }
            }

            return true;
        }

        // A non-null value marks the row as irregular; runStartupStep_ then runs this method and
        // nothing else.
        bool (WinApplication::*method)() = nullptr;

        const char * announcement = nullptr;
        Creator creator = {nullptr, nullptr};
        const char * name = nullptr;
        // Defaults match a bare row: registration is checked and no initialisation is done.
        ERegistration registration = CHECKED;
        EInitialization initialization = NONE;
        const char * createFailed = nullptr;
        const char * initializeFailed = nullptr;
    };

    // For a regular row: announce, create, optionally initialise, register under name, optionally
    // initialise; the first failing stage returns false and the later stages do not run.
    bool WinApplication::runStartupStep_( const StartupStep & _step )
    {
        if( _step.method != nullptr )
        {
            // The method owns its own logging and registration; its result decides whether
            // start-up goes on.
            return (this->*_step.method)();
        }

        if( _step.announcement != nullptr )
        {
            // The text is passed as an argument to "%s", so any percent sign in it is printed
            // rather than read as a format.
            LOGGER_INFO( m_serviceProvider )("%s", _step.announcement);
        }

        // create writes the member as a side effect; the returned pointer is the same object and
        // is what gets registered.
        ServiceInterface * service = _step.creator.create( *this );

        if( service == nullptr )
        {
            // For example, the ThreadSystem row logs its create-failed text here; rows without one
            // fail silently.
            if( _step.createFailed != nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("%s", _step.createFailed);
            }

            return false;
        }

        // Shared by both initialisation points, so the call and its error log are written once
        // whichever point the row picks.
        auto initialize = [this, &_step]()
        {
            if( _step.creator.initialize( *this ) == true )
            {
                return true;
            }

            if( _step.initializeFailed != nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("%s", _step.initializeFailed);
            }

            return false;
        };

        // With BEFORE_REGISTERING a failed initialisation returns here, before registerService, so
        // the service never becomes visible under its name.
        if( _step.initialization == StartupStep::BEFORE_REGISTERING && initialize() == false )
        {
            return false;
        }

        // registerService is always called first; only CHECKED rows turn its failure into a stop.
        // An UNCHECKED row such as DataService continues to its initialisation either way.
        if( m_serviceProvider->registerService( _step.name, service ) == false && _step.registration == StartupStep::CHECKED )
        {
            return false;
        }

        // AFTER_REGISTERING runs once the name is registered; a failure still leaves the service
        // registered.
        if( _step.initialization == StartupStep::AFTER_REGISTERING && initialize() == false )
        {
            return false;
        }

        return true;
    }

    // Runs start-up and, only when it fails, reports the failure; the start-up logger is released
    // on both paths.
    bool WinApplication::initialize( HINSTANCE _hInstance, const String & _commandLine )
    {
        bool successful = this->start_( _hInstance, _commandLine );

        if( successful == false )
        {
            this->reportStartupFailure_();
        }

        // Released after any failure report, so that report can still reach the start-up logger.
        this->releaseStartupLogger_();

        return successful;
    }

    // Order is fixed: command line, service provider, platform and Windows layer, then the step
    // table; then timer, seed, options, plug-ins, modules, game set-up, window and render window.
    bool WinApplication::start_( HINSTANCE _hInstance, const String & _commandLine )
    {
        m_hInstance = _hInstance;

        // Runs before any service exists; m_commandLine is read later by the option checks and
        // passed to the application service.
        this->setupCommandLine_( _commandLine );

        // Nothing can be registered or logged through m_serviceProvider until this succeeds.
        if( serviceCreateServiceProvider( &m_serviceProvider ) == false )
        {
            return false;
        }

        // The application registers itself as PlatformService; this result is not checked.
        m_serviceProvider->registerService( "PlatformService", this );

        // Created ahead of the table because setupFileService asks it for the current directory.
        if( serviceCreateWindowsLayerService( &m_windowsLayer ) == false
            || m_serviceProvider->registerService( "WindowsLayerService", m_windowsLayer ) == false )
        {
            return false;
        }

        // Cached once; nothing in this file changes the Windows type afterwards.
        m_windowsType = m_windowsLayer->getWindowsType();

        // The service chain in its order; start-up stops at the first step that fails.
        typedef StartupStep Step;

        // Order carries dependencies: setupFileService before the config engine, which reads
        // application.ini through m_fileService; config before the running monitor, which reads
        // Game and Project keys; RenderService and RenderMaterialManager before
        // initializeDebugMaterial_, which uses both.
        static constexpr Step steps[] = {
            {nullptr, Step::service<&WinApplication::m_stringizeService, &serviceCreateStringizeService>(), "StringizeService", Step::CHECKED, Step::NONE},
            {&WinApplication::initializeLogEngine_},
            {"Inititalizing Notification Service...", Step::service<&WinApplication::m_notificationService, &serviceCreateNotificationService>(), "NotificationService", Step::CHECKED, Step::NONE},
            {"Initializing Unicode Service...", Step::service<&WinApplication::m_unicodeSystem, &serviceCreateUnicodeSystem>(), "UnicodeSystem", Step::CHECKED, Step::NONE},
            {nullptr, Step::service<&WinApplication::m_unicodeService, &serviceCreateUnicodeService>(), "UnicodeService", Step::CHECKED, Step::NONE},
            {&WinApplication::setupFileService},
            {&WinApplication::initializeConfigEngine_},
            {&WinApplication::initializeArchiveService_},
            {&WinApplication::initializeUserDirectory_},
            {&WinApplication::initializeRunningMonitor_},
            {&WinApplication::initializeLogFile_},
            {"Inititalizing Thread Service...", Step::service<&WinApplication::m_threadSystem, &serviceCreateThreadSystem>(), "ThreadSystem", Step::CHECKED, Step::AFTER_REGISTERING,
                "WinApplication::initializeThreadEngine_ failed to create ThreadSystem",
                "WinApplication::initializeThreadEngine_ failed to initialize ThreadSystem"},
            {&WinApplication::initializeThreadService_},
            {"Initializing Particle Service...", Step::service<&WinApplication::m_particleService, &serviceCreateParticleService>(), "ParticleService", Step::CHECKED, Step::NONE,
                "WinApplication::initializeParticleEngine_ Failed to initialize ParticleService"},
            {"Initializing Particle Service 2...", Step::service<&WinApplication::m_particleService2, &serviceCreateParticleService2>(), "ParticleService2", Step::CHECKED, Step::BEFORE_REGISTERING,
                "WinApplication::initializeParticleEngine2_ Failed to initialize ParticleService2"},
            {"Initializing Render Service...", Step::service<&WinApplication::m_renderSystem, &serviceCreateRenderSystem>(), "RenderSystem", Step::CHECKED, Step::AFTER_REGISTERING,
                nullptr, "WinApplication::initializeRenderEngine_ Failed to initialize Render System"},
            {&WinApplication::initializeRenderService_},
            {nullptr, Step::service<&WinApplication::m_renderTextureManager, &serviceCreateRenderTextureManager>(), "RenderTextureManager", Step::CHECKED, Step::AFTER_REGISTERING,
                nullptr, "WinApplication::initializeRenderEngine_ Failed to initialize Render Texture Service"},
            {nullptr, Step::service<&WinApplication::m_renderMaterialManager, &serviceCreateRenderMaterialManager>(), "RenderMaterialManager", Step::CHECKED, Step::AFTER_REGISTERING,
                nullptr, "WinApplication::initializeRenderEngine_ Failed to initialize Render Material Service"},
            {&WinApplication::initializeDebugMaterial_},
            {&WinApplication::initializeSoundService_},
            {"Initializing Script Service...", Step::service<&WinApplication::m_scriptService, &serviceCreateScriptService>(), "ScriptService", Step::CHECKED, Step::AFTER_REGISTERING,
                nullptr, "WinApplication::initializeScriptEngine_ Failed to initialize Script Engine"},
            {"Initializing Module Service...", Step::service<&WinApplication::m_moduleService, &serviceCreateModuleService>(), "ModuleService", Step::CHECKED, Step::NONE},
            // Started before it is registered, so that finalize ends it whatever happens next.
            {"Initializing Codec Service...", Step::service<&WinApplication::m_codecService, &serviceCreateCodecService>(), "CodecService", Step::CHECKED, Step::BEFORE_REGISTERING},
            {"Inititalizing Data Manager...", Step::service<&WinApplication::m_dataService, &serviceCreateDataService>(), "DataService", Step::UNCHECKED, Step::AFTER_REGISTERING},
            {"Inititalizing Http Service...", Step::service<&WinApplication::m_httpSystem, &serviceCreateHttpSystem>(), "HttpSystem", Step::UNCHECKED, Step::AFTER_REGISTERING},
            {"Inititalizing Prefetcher Service...", Step::service<&WinApplication::m_prefetcherService, &serviceCreatePrefetcherService>(), "PrefetcherService", Step::UNCHECKED, Step::AFTER_REGISTERING},
            {"Inititalizing Cache Manager...", Step::service<&WinApplication::m_cacheService, &serviceCreateCacheService>(), "CacheService", Step::UNCHECKED, Step::AFTER_REGISTERING},
            {nullptr, Step::service<&WinApplication::m_converterService, &serviceCreateConverterService>(), "ConverterService", Step::CHECKED, Step::NONE},
            {"Initializing Input Service...", Step::service<&WinApplication::m_inputService, &serviceCreateInputService>(), "InputService", Step::CHECKED, Step::AFTER_REGISTERING,
                nullptr, "WinApplication::initializeInputEngine_ Failed to initialize Input Engine"},
            {&WinApplication::initializeApplicationService_},
            {"Initializing Plugin Service...", Step::service<&WinApplication::m_pluginService, &serviceCreatePluginService>(), "PluginService", Step::CHECKED, Step::NONE}
        };

        // Evaluated by the compiler over the table above, so a row asking to initialise a service
        // with no initialize() never builds.
        static_assert( Step::whole( steps ), "a row that initialises its service names a service with an initialize()" );

        // Stops at the first false; services created by earlier rows stay in their members and
        // stay registered.
        for( const Step & step : steps )
        {
            if( this->runStartupStep_( step ) == false )
            {
                return false;
            }
        }

        // Created only after the whole chain has succeeded.
        this->createTimer_();

        // The low 32 bits of the performance counter seed runtime_srand, so two starts rarely
        // share a random sequence.
        LARGE_INTEGER counter;
        ::QueryPerformanceCounter( &counter );

        ::runtime_srand( static_cast<unsigned int>(static_cast<ULONGLONG>(counter.QuadPart) & 0xFFFFFFFFu) );

        // From here on logging goes through the LogService set up by initializeLogEngine_ in the
        // table.
        LOGGER_MESSAGE( m_serviceProvider )("initialize Application...");
        LOGGER_MESSAGE( m_serviceProvider )("command: '%s'"
            , m_commandLine.c_str()
            );

        // Written into the config before plug-ins and modules load, so they see NoAccount set to
        // "1" when they read it.
        if( s_hasOption( m_commandLine, "-noaccounts" ) == true )
        {
            m_configService->setValue( "Development", "NoAccount", "1" );
        }

        // Same pattern as above for Development NoVideo.
        if( s_hasOption( m_commandLine, "-novideo" ) == true )
        {
            m_configService->setValue( "Development", "NoVideo", "1" );
        }

        // Failures here are logged and skipped, never fatal, unlike the configured plug-ins loaded
        // next.
        this->initializeBuiltinPlugins_();

        // Plug-ins load before modules, so modules can rely on services the plug-ins register.
        if( this->loadPlugins_() == false )
        {
            return false;
        }

        // Modules come from the config's Modules section and run through m_moduleService,
        // registered by the table.
        if( this->runModules_() == false )
        {
            return false;
        }

        // Collects the value of the -lang option from the command line, if any, into localeText.
        String localeText;
        s_collectOptionValues( " -lang:", m_commandLine, localeText );

        // An empty localeText means no -lang was given: the locale then comes from Locale Default
        // in the config, and "en" when that key is absent too.
        tessel::const_string locale = localeText.empty() == true
            ? m_configService->getValue( "Locale", "Default", Helper::stringizeString( m_serviceProvider, "en" ) )
            : Helper::stringizeString( m_serviceProvider, localeText.c_str(), localeText.size() );

        LOGGER_MESSAGE( m_serviceProvider )("Locale %s"
            , locale.c_str()
            );

        // Falls back to "Personality" when the game config names no module.
        tessel::const_string personalityModule = m_configService->getValue( "Game", "PersonalityModule", Helper::stringizeString( m_serviceProvider, "Personality" ) );

        // Read from application.ini rather than the game config, and required there: a missing key
        // stops start-up.
        tessel::const_string resourcePath;
        if( this->getApplicationSetting_( "Resource", "Path", resourcePath ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application invalid setup resource path");

            return false;
        }

        // Defaults when the Window keys are absent: 1024 by 768, 32 bits, fullscreen and vsync on.
        Resolution windowSize = m_configService->getValue( "Window", "Size", Resolution( 1024, 768 ) );
        std::uint32_t bits = m_configService->getValue( "Window", "Bits", static_cast<std::uint32_t>(32) );
        bool fullscreen = m_configService->getValue( "Window", "Fullscreen", true );
        bool vsync = m_configService->getValue( "Window", "VSync", true );

        // Settings are given before setup, which may change them; the window later uses
        // getFullscreenMode and calcWindowResolution, not these locals.
        m_applicationService->setWindowSettings( windowSize, bits, fullscreen, vsync );

        // The third argument is passed as the empty const_string none().
        if( m_applicationService->setup( personalityModule, locale, tessel::const_string::none(), resourcePath ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application create game failed");

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Application Initialize... %s"
            , m_applicationService->getPlatformName().c_str()
            );

        // Held by reference; it stays valid as long as the application service keeps its title.
        const tessel::const_string & projectTitle = m_applicationService->getProjectTitle();

        WString title;
        // A title that cannot be converted to UTF-16 is logged and left empty; start-up still goes
        // on.
        if( Helper::utf8ToUnicode( m_serviceProvider, projectTitle.c_str(), projectTitle.size(), title ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application project title %s not convert to unicode"
                , projectTitle.c_str()
                );

            title.clear();
        }

        WString moduleFileName;
        {
            // Zero-filled and MAX_PATH wide, so a failed call leaves moduleFileName empty rather
            // than holding garbage.
            WCHAR path[MAX_PATH] = {0};
            if( m_windowsLayer->getModuleFileName( nullptr, path, MAX_PATH ) == true )
            {
                moduleFileName = path;
            }
        }

        // A false result ends start-up here, before the game data or the window are set up.
        if( this->checkSaverMode_( moduleFileName, title ) == false )
        {
            return false;
        }

        // Logged only after the game set-up has passed, so failed starts do not write this block.
        this->logSystemInfo_();

        this->initializeSystemCursors_();

        LOGGER_INFO( m_serviceProvider )("Initializing Game data... %s"
            , "accounts.ini"
            );

        // Game data is initialised from accounts.ini together with m_scriptParameters; failure is
        // critical.
        if( m_applicationService->initGame( Helper::stringizeString( m_serviceProvider, "accounts.ini" ), m_scriptParameters ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application invalid initialize game");

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Creating Render Window...");

        // Read after initGame, which may change the mode chosen in setWindowSettings.
        bool windowFullscreen = m_applicationService->getFullscreenMode();

        // Set before the resolution is worked out and the window made; failure is logged only.
        if( m_windowsLayer->setProcessDPIAware() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application not setup Process DPI Aware");
        }

        Resolution windowResolution;
        m_applicationService->calcWindowResolution( windowResolution );

        // createWindow_ returns the window handle, null on failure; m_hWnd is used from here on.
        if( this->createWindow_( title, windowResolution, windowFullscreen ) == nullptr )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application not create render window");

            return false;
        }

        // The input service starts with the real cursor position, taken once the window exists.
        mt::vec2f point;
        this->getCursorPosition_( point );
        m_inputService->setCursorPosition( point );

        // The render window binds to m_hWnd, so it must follow createWindow_.
        if( m_applicationService->createRenderWindow( m_hWnd ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application not create render window");

            return false;
        }

        // Read back after the render window exists, since the render side decides whether vsync
        // holds.
        m_vsync = m_applicationService->getVSync();

        // Neither max fps nor vsync: a frame limiter caps the rate. Both on: max fps wins and
        // vsync is switched off. One of them alone: nothing changes.
        if( m_maxfps == false && m_vsync == false )
        {
            this->createFrameLimiter_();
        }
        else if( m_maxfps == true && m_vsync == true )
        {
            m_applicationService->setVSync( false );
        }

        // A window already in front is just shown; otherwise minimising then restoring it is used
        // to raise it.
        if( ::GetForegroundWindow() == m_hWnd )
        {
            ::ShowWindow( m_hWnd, SW_SHOWNORMAL );
        }
        else
        {
            LOGGER_MESSAGE( m_serviceProvider )("Setup Foreground Window...");

            ::ShowWindow( m_hWnd, SW_MINIMIZE );
            ::ShowWindow( m_hWnd, SW_RESTORE );
        }

        // A fullscreen start reports the desktop resolution as the new window mode.
        if( windowFullscreen == true )
        {
            Resolution desktop;
            this->getDesktopResolution( desktop );

            this->notifyWindowModeChanged( desktop, true );
        }

        ::SetForegroundWindow( m_hWnd );
        ::SetFocus( m_hWnd );
        ::UpdateWindow( m_hWnd );

        // Reached only after every step above has succeeded.
        return true;
    }

    bool WinApplication::initializeRunningMonitor_()
    {
        // Before the log file: a second start must not truncate the log of the one that runs.
        // The game's project name marks the instance, the same name that names its user folder.
        if( m_configService->getValue( "Game", "AlreadyRunning", true ) == false )
        {
            // AlreadyRunning set to false in the Game section turns the guard off; start-up goes
            // on with no check.
            return true;
        }

        // With no Project Name the guard uses the fixed name "UNKNOWN", shared by every game that
        // lacks one.
        WString name = m_configService->getValue( "Project", "Name", u"UNKNOWN" );

        // A false result fails this step, so the table stops start-up before initializeLogFile_
        // runs.
        if( this->checkAlreadyRunning_( ALREADY_RUNNING_FOCUS, name ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application invalid running monitor");

            return false;
        }

        return true;
    }

    // Writes date, system text and memory figures to the log; each Win32 query that fails just
    // leaves its line out.
    void WinApplication::logSystemInfo_()
    {
        SYSTEMTIME time;
        ::GetLocalTime( &time );

        // Printed day first, for example 03.07.2021, 09:05:00, each field but the year padded to
        // two digits.
        LOGGER_INFO( m_serviceProvider )("Date: %02d.%02d.%d, %02d:%02d:%02d"
            , static_cast<int>(time.wDay)
            , static_cast<int>(time.wMonth)
            , static_cast<int>(time.wYear)
            , static_cast<int>(time.wHour)
            , static_cast<int>(time.wMinute)
            , static_cast<int>(time.wSecond)
            );

        // The size field must be set before GetVersionExW, or the call fails and the OS line is
        // skipped.
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof( version );

        // The service-pack text is the name and release of the system the program runs on: the
        // line names that system, not the one the engine was first written for.
        if( ::GetVersionExW( &version ) == TRUE )
        {
            LOGGER_INFO( m_serviceProvider )("OS: %s"
                , Helper::logText( WString( version.szCSDVersion ) ).c_str()
                );
        }

        // GlobalMemoryStatusEx likewise needs dwLength set first.
        MEMORYSTATUSEX memory = {};
        memory.dwLength = sizeof( memory );

        if( ::GlobalMemoryStatusEx( &memory ) == TRUE )
        {
            // Bytes become kilobytes by dividing by 1024: 8589934592 bytes total prints as
            // 8388608K.
            LOGGER_INFO( m_serviceProvider )("Memory: %ldK total, %ldK free, %ldK Page file total, %ldK Page file free"
                , static_cast<long>(memory.ullTotalPhys / 1024)
                , static_cast<long>(memory.ullAvailPhys / 1024)
                , static_cast<long>(memory.ullTotalPageFile / 1024)
                , static_cast<long>(memory.ullAvailPageFile / 1024)
                );
        }
    }

    // Creates, registers and initialises the FileService, adds the Win32 file group, then mounts
    // the current directory as the root file group.
    bool WinApplication::setupFileService()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing File Service...");

        if( serviceCreateFileService( &m_fileService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initialize failed to create FileService");

            return false;
        }

        // Registered before initialize, so the service is already visible when it starts.
        if( m_serviceProvider->registerService( "FileService", m_fileService ) == false )
        {
            return false;
        }

        if( m_fileService->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::setupFileService: failed to initialize fileService");

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Initialize Win32 file group...");

        PluginInterface * plugin = nullptr;
        // A plug-in that could not be created is skipped without a log; one that was created is
        // kept in m_builtinPlugins whatever its initialize returns.
        if( initPluginWin32FileGroup( &plugin ) == true )
        {
            plugin->initialize( m_serviceProvider );
            m_builtinPlugins.push_back( plugin );
        }

        // The game's folder is the folder the program starts in; the program itself lies with
        // its plug-ins elsewhere.
        if( m_windowsLayer->getCurrentDirectory( m_currentPath ) == false )
        {
            // Without the current directory nothing can be mounted, and application.ini could not
            // be found.
            LOGGER_ERROR( m_serviceProvider )("WinApplication::setupFileService: failed to get current directory");

            return false;
        }

        String currentPath;
        // The path is converted to UTF-8 because stringizeString and the mount call take narrow
        // text.
        if( Helper::unicodeToUtf8( m_serviceProvider, m_currentPath.c_str(), m_currentPath.size(), currentPath ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::setupFileService: failed to convert %s to utf8"
                , Helper::logText( m_currentPath ).c_str()
                );

            return false;
        }

        LOGGER_MESSAGE( m_serviceProvider )("Current Path %s"
            , currentPath.c_str()
            );

        // Mounted as the root group, none(); getApplicationSetting_ opens application.ini from
        // this group.
        if( m_fileService->mountFileSystem( tessel::const_string::none(), Helper::stringizeString( m_serviceProvider, currentPath.c_str(), currentPath.size() ), Helper::stringizeString( m_serviceProvider, "dir" ) ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::setupFileService: failed to mount application directory %s"
                , currentPath.c_str()
                );

            return false;
        }

        return true;
    }

    // Opens and parses application.ini anew on every call; start-up calls it twice, for Game Path
    // and Resource Path.
    bool WinApplication::getApplicationSetting_( const char * _section, const char * _name, tessel::const_string & _value )
    {
        InputStreamInterfacePtr stream = m_fileService->openInputFile( tessel::const_string::none(), Helper::stringizeString( m_serviceProvider, s_applicationSettings ), false );

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeConfigEngine_ Invalid open application settings %s"
                , s_applicationSettings
                );

            return false;
        }

        // The IniStore is owned by the unique_ptr and freed on every return path below.
        std::unique_ptr<IniUtil::IniStore> ini( new IniUtil::IniStore() );

        if( IniUtil::loadIni( *ini, stream, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeConfigEngine_ Invalid load application settings %s"
                , s_applicationSettings
                );

            return false;
        }

        // Each key is named in the message, where a single text would blame the game path.
        if( IniUtil::getIniValue( *ini, _section, _name, _value, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeConfigEngine_ Not found %s %s in %s"
                , _section
                , _name
                , s_applicationSettings
                );

            return false;
        }

        return true;
    }

    // The config must load before the running monitor, the log file and the later option and
    // window reads, all of which read m_configService.
    bool WinApplication::initializeConfigEngine_()
    {
        LOGGER_MESSAGE( m_serviceProvider )("Inititalizing Config Manager...");

        if( serviceCreateConfigService( &m_configService ) == false )
        {
            return false;
        }

        // This registration result is not checked, unlike most other services.
        m_serviceProvider->registerService( "ConfigService", m_configService );

        tessel::const_string gamePath;
        // The game config's path comes from application.ini; the failed lookup has already logged
        // which key was missing.
        if( this->getApplicationSetting_( "Game", "Path", gamePath ) == false )
        {
            return false;
        }

        if( m_configService->loadConfig( tessel::const_string::none(), gamePath ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeConfigEngine_ invalid load config %s"
                , gamePath.c_str()
                );

            return false;
        }

        return true;
    }

    // Creates and registers the ArchiveService, then adds the Zip and LZ4 plug-ins.
    bool WinApplication::initializeArchiveService_()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing Archive Service...");

        if( serviceCreateArchiveService( &m_archiveService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeArchiveService_ failed to create ArchiveService");

            return false;
        }

        if( m_serviceProvider->registerService( "ArchiveService", m_archiveService ) == false )
        {
            return false;
        }

        // A local table lets both plug-ins share one create, initialise and keep loop.
        const struct
        {
            const char * message;
            bool (*create)( PluginInterface ** );
        } plugins[] = {
            {"Initialize Zip...", &initPluginZip},
            {"Initialize LZ4...", &initPluginLZ4}
        };

        for( const auto & entry : plugins )
        {
            LOGGER_INFO( m_serviceProvider )("%s", entry.message);

            PluginInterface * plugin = nullptr;
            // A plug-in that fails to be created is skipped without a log; start-up goes on either
            // way and this step always succeeds once the service is registered.
            if( entry.create( &plugin ) == true )
            {
                plugin->initialize( m_serviceProvider );
                m_builtinPlugins.push_back( plugin );
            }
        }

        return true;
    }

    // Made by hand rather than in the table because its initialize takes the thread count.
    bool WinApplication::initializeThreadService_()
    {
        if( serviceCreateThreadService( &m_threadService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeThreadEngine_ failed to create ThreadService");

            return false;
        }

        if( m_serviceProvider->registerService( "ThreadService", m_threadService ) == false )
        {
            return false;
        }

        // An initialisation failure returns false without its own log line.
        return m_threadService->initialize( THREAD_COUNT );
    }

    // Made by hand because its initialize takes the vertex and index limits.
    bool WinApplication::initializeRenderService_()
    {
        if( serviceCreateRenderService( &m_renderService ) == false
            || m_serviceProvider->registerService( "RenderService", m_renderService ) == false )
        {
            return false;
        }

        if( m_renderService->initialize( RENDER_MAX_VERTICES, RENDER_MAX_INDICES ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeRenderEngine_ Failed to initialize Render Engine");

            return false;
        }

        return true;
    }

    // Runs after both RenderService and RenderMaterialManager exist; it always succeeds, whatever
    // getMaterial returns.
    bool WinApplication::initializeDebugMaterial_()
    {
        RenderMaterialInterfacePtr debugMaterial = m_renderMaterialManager->getMaterial( Helper::stringizeString( m_serviceProvider, "Debug" ), false, false, 1, 0, nullptr );
        m_renderService->setDebugMaterial( debugMaterial );

        return true;
    }

    // Muted starts, and real sound that fails to start, both end up with the silent engine; only
    // the silent engine's failure stops start-up.
    bool WinApplication::initializeSoundService_()
    {
        if( m_mute == false && this->initializeSoundEngine_() == true )
        {
            return true;
        }

        return this->initializeSilentSoundEngine_();
    }

    // Works on locals and sets m_soundSystem and m_soundService only once all four stages have
    // succeeded, so a failure leaves the members for the silent engine.
    bool WinApplication::initializeSoundEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Sound Service...");

        SoundSystemInterface * soundSystem = nullptr;
        if( serviceCreateSoundSystem( &soundSystem ) == false )
        {
            return false;
        }

        // The short-circuit means initialize runs only after a successful registration.
        if( m_serviceProvider->registerService( "SoundSystem", soundSystem ) == false || soundSystem->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeSoundEngine_ Failed to initialize Sound System");

            // The silent system takes its place; this one goes now, its device with it.
            soundSystem->finalize();
            // Unregistered before destroying, so no one can find a destroyed system under
            // SoundSystem.
            m_serviceProvider->unregisterService( "SoundSystem" );
            serviceDestroySoundSystem( soundSystem );

            return false;
        }

        SoundServiceInterface * soundService = nullptr;
        if( serviceCreateSoundService( &soundService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeSoundEngine_ Failed to create Sound Engine");

            soundSystem->finalize();
            m_serviceProvider->unregisterService( "SoundSystem" );
            serviceDestroySoundSystem( soundSystem );

            return false;
        }

        if( m_serviceProvider->registerService( "SoundService", soundService ) == false || soundService->initialize( false, true ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeSoundEngine_ Failed to initialize Sound Engine");

            // Torn down in reverse: the service first, then the system it was built on.
            m_serviceProvider->unregisterService( "SoundService" );
            soundService->finalize();
            serviceDestroySoundService( soundService );

            soundSystem->finalize();
            m_serviceProvider->unregisterService( "SoundSystem" );
            serviceDestroySoundSystem( soundSystem );

            return false;
        }

        // The members are set only here, on full success.
        m_soundSystem = soundSystem;
        m_soundService = soundService;

        return true;
    }

    // Writes the members directly; any failure here ends start-up.
    bool WinApplication::initializeSilentSoundEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Silent Sound Service...");

        if( serviceCreateSilentSoundSystem( &m_soundSystem ) == false )
        {
            return false;
        }

        if( m_serviceProvider->registerService( "SoundSystem", m_soundSystem ) == false || m_soundSystem->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeSoundEngine_ Failed to initialize Silent Sound System");

            return false;
        }

        if( serviceCreateSoundService( &m_soundService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::initializeSilentSoundEngine_ Failed to create Sound Engine");

            return false;
        }

        // Set up like the real engine's service except for the first initialize argument: true
        // here, false there.
        if( m_serviceProvider->registerService( "SoundService", m_soundService ) == false || m_soundService->initialize( true, true ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeSilentSoundEngine_ Failed to initialize Sound Engine");

            return false;
        }

        return true;
    }

    // Made by hand because its initialize takes the command line.
    bool WinApplication::initializeApplicationService_()
    {
        if( serviceCreateApplicationService( &m_applicationService ) == false
            || m_serviceProvider->registerService( "ApplicationService", m_applicationService ) == false )
        {
            return false;
        }

        if( m_applicationService->initialize( m_commandLine ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application initialize failed");

            return false;
        }

        return true;
    }

    // Each built-in plug-in is created and initialised; one that cannot be created is skipped, one
    // that fails to initialise is logged and destroyed, and the rest are kept.
    void WinApplication::initializeBuiltinPlugins_()
    {
        const struct
        {
            bool (*create)( PluginInterface ** );
            const char * message;
        } plugins[] = {
            {&initPluginImageCodec, "initialize Plugin Image Codec..."},
            {&initPluginSoundCodec, "initialize Plugin Sound Codec..."},
            {&initPluginOggVorbisCodec, "initialize Plugin Ogg Vorbis Codec..."},
            {&initPluginAmplifier, "initialize Plugin Amplifier..."},
            {&initPluginVideoCodec, "initialize Plugin Video Codec..."},
            {&initPluginPathFinder, "initialize Plugin Path Finder..."}
        };

        for( const auto & entry : plugins )
        {
            PluginInterface * plugin = nullptr;
            if( entry.create( &plugin ) == false )
            {
                continue;
            }

            if( plugin->initialize( m_serviceProvider ) == true )
            {
                LOGGER_INFO( m_serviceProvider )("%s", entry.message);

                m_builtinPlugins.push_back( plugin );
            }
            else
            {
                LOGGER_ERROR( m_serviceProvider )("Invalid %s", entry.message);

                // Destroyed here because it never reaches m_builtinPlugins and nothing else holds
                // it.
                plugin->destroy();
            }
        }
    }

    // Every plug-in under Plugins Name must load, and the first failure stops start-up; DevPlugins
    // are optional and skipped entirely when m_noDevPlugins is set.
    bool WinApplication::loadPlugins_()
    {
        TVectorWString plugins;
        m_configService->getValues( "Plugins", "Name", plugins );

        for( const WString & name : plugins )
        {
            if( m_pluginService->loadPlugin( name ) == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("Application Failed to load plugin %s"
                    , Helper::logText( name ).c_str()
                    );

                return false;
            }
        }

        if( m_noDevPlugins == false )
        {
            TVectorWString devPlugins;
            m_configService->getValues( "DevPlugins", "Name", devPlugins );

            for( const WString & name : devPlugins )
            {
                if( m_pluginService->loadPlugin( name ) == nullptr )
                {
                    // A dev plug-in that fails is logged and skipped; the loop goes on to the next
                    // one.
                    LOGGER_MESSAGE( m_serviceProvider )("Application Failed to load dev plugin %s"
                        , Helper::logText( name ).c_str()
                        );
                }
            }
        }

        return true;
    }

    // Modules run in the order the config lists them; the first one that fails stops start-up and
    // the rest are not run.
    bool WinApplication::runModules_()
    {
        TVectorString modules;
        m_configService->getValues( "Modules", "Name", modules );

        for( const String & name : modules )
        {
            if( m_moduleService->runModule( Helper::stringizeString( m_serviceProvider, name.c_str(), name.size() ) ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("Application Failed to run module %s"
                    , name.c_str()
                    );

                return false;
            }
        }

        return true;
    }
}
