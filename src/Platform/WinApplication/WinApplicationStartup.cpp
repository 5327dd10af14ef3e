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

#include <cstdint>
#include <memory>

namespace Tavik
{
    // The built-in plug-ins' creators, each defined in its own library.
    bool initPluginWin32FileGroup( PluginInterface ** _plugin );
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
        constexpr std::uint32_t THREAD_COUNT = 16;
        constexpr std::uint32_t RENDER_MAX_VERTICES = 32000;
        constexpr std::uint32_t RENDER_MAX_INDICES = 48000;

        const char s_applicationSettings[] = "application.ini";
    }

    bool WinApplication::initialize( HINSTANCE _hInstance, const String & _commandLine )
    {
        bool successful = this->start_( _hInstance, _commandLine );

        if( successful == false )
        {
            this->reportStartupFailure_();
        }

        this->releaseStartupLogger_();

        return successful;
    }

    bool WinApplication::start_( HINSTANCE _hInstance, const String & _commandLine )
    {
        m_hInstance = _hInstance;

        this->setupCommandLine_( _commandLine );

        if( serviceCreateServiceProvider( &m_serviceProvider ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "PlatformService", this );

        if( serviceCreateWindowsLayerService( &m_windowsLayer ) == false
            || m_serviceProvider->registerService( "WindowsLayerService", m_windowsLayer ) == false )
        {
            return false;
        }

        m_windowsType = m_windowsLayer->getWindowsType();

        typedef bool (WinApplication::*TStep)();

        const TStep steps[] = {
            &WinApplication::initializeStringizeService_,
            &WinApplication::initializeLogEngine_,
            &WinApplication::initializeNotificationService_,
            &WinApplication::initializeUnicodeEngine_,
            &WinApplication::setupFileService,
            &WinApplication::initializeConfigEngine_,
            &WinApplication::initializeArchiveService_,
            &WinApplication::initializeUserDirectory_,
            &WinApplication::initializeRunningMonitor_,
            &WinApplication::initializeLogFile_,
            &WinApplication::initializeThreadEngine_,
            &WinApplication::initializeParticleEngine_,
            &WinApplication::initializeParticleEngine2_,
            &WinApplication::initializeRenderEngine_,
            &WinApplication::initializeSoundService_,
            &WinApplication::initializeScriptEngine_,
            &WinApplication::initializeModuleEngine_,
            &WinApplication::initializeCodecEngine_,
            &WinApplication::initializeDataManager_,
            &WinApplication::initializeHttpService_,
            &WinApplication::initializePrefetcherService_,
            &WinApplication::initializeCacheManager_,
            &WinApplication::initializeConverterEngine_,
            &WinApplication::initializeInputEngine_,
            &WinApplication::initializeApplicationService_,
            &WinApplication::initializePluginService_
        };

        for( TStep step : steps )
        {
            if( (this->*step)() == false )
            {
                return false;
            }
        }

        this->createTimer_();

        LARGE_INTEGER counter;
        ::QueryPerformanceCounter( &counter );

        ::runtime_srand( static_cast<unsigned int>(static_cast<ULONGLONG>(counter.QuadPart) & 0xFFFFFFFFu) );

        LOGGER_MESSAGE( m_serviceProvider )("initialize Application...");
        LOGGER_MESSAGE( m_serviceProvider )("command: '%s'"
            , m_commandLine.c_str()
            );

        if( s_hasOption( m_commandLine, "-noaccounts" ) == true )
        {
            m_configService->setValue( "Development", "NoAccount", "1" );
        }

        if( s_hasOption( m_commandLine, "-novideo" ) == true )
        {
            m_configService->setValue( "Development", "NoVideo", "1" );
        }

        this->initializeBuiltinPlugins_();

        if( this->loadPlugins_() == false )
        {
            return false;
        }

        if( this->runModules_() == false )
        {
            return false;
        }

        String localeText;
        s_collectOptionValues( " -lang:", m_commandLine, localeText );

        tessel::const_string locale = localeText.empty() == true
            ? m_configService->getValue( "Locale", "Default", Helper::stringizeString( m_serviceProvider, "en" ) )
            : Helper::stringizeString( m_serviceProvider, localeText.c_str(), localeText.size() );

        LOGGER_MESSAGE( m_serviceProvider )("Locale %s"
            , locale.c_str()
            );

        tessel::const_string personalityModule = m_configService->getValue( "Game", "PersonalityModule", Helper::stringizeString( m_serviceProvider, "Personality" ) );

        tessel::const_string resourcePath;
        if( this->getApplicationSetting_( "Resource", "Path", resourcePath ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application invalid setup resource path");

            return false;
        }

        Resolution windowSize = m_configService->getValue( "Window", "Size", Resolution( 1024, 768 ) );
        std::uint32_t bits = m_configService->getValue( "Window", "Bits", static_cast<std::uint32_t>(32) );
        bool fullscreen = m_configService->getValue( "Window", "Fullscreen", true );
        bool vsync = m_configService->getValue( "Window", "VSync", true );

        m_applicationService->setWindowSettings( windowSize, bits, fullscreen, vsync );

        if( m_applicationService->setup( personalityModule, locale, tessel::const_string::none(), resourcePath ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application create game failed");

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Application Initialize... %s"
            , m_applicationService->getPlatformName().c_str()
            );

        const tessel::const_string & projectTitle = m_applicationService->getProjectTitle();

        WString title;
        if( Helper::utf8ToUnicode( m_serviceProvider, projectTitle.c_str(), projectTitle.size(), title ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application project title %s not convert to unicode"
                , projectTitle.c_str()
                );

            title.clear();
        }

        WString moduleFileName;
        {
            WCHAR path[MAX_PATH] = {0};
            if( m_windowsLayer->getModuleFileName( nullptr, path, MAX_PATH ) == true )
            {
                moduleFileName = path;
            }
        }

        if( this->checkSaverMode_( moduleFileName, title ) == false )
        {
            return false;
        }

        this->logSystemInfo_();

        this->initializeSystemCursors_();

        LOGGER_INFO( m_serviceProvider )("Initializing Game data... %s"
            , "accounts.ini"
            );

        if( m_applicationService->initGame( Helper::stringizeString( m_serviceProvider, "accounts.ini" ), m_scriptParameters ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application invalid initialize game");

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Creating Render Window...");

        bool windowFullscreen = m_applicationService->getFullscreenMode();

        if( m_windowsLayer->setProcessDPIAware() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application not setup Process DPI Aware");
        }

        Resolution windowResolution;
        m_applicationService->calcWindowResolution( windowResolution );

        if( this->createWindow_( title, windowResolution, windowFullscreen ) == nullptr )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application not create render window");

            return false;
        }

        mt::vec2f point;
        this->getCursorPosition_( point );
        m_inputService->setCursorPosition( point );

        if( m_applicationService->createRenderWindow( m_hWnd ) == false )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Application not create render window");

            return false;
        }

        m_vsync = m_applicationService->getVSync();

        if( m_maxfps == false && m_vsync == false )
        {
            this->createFrameLimiter_();
        }
        else if( m_maxfps == true && m_vsync == true )
        {
            m_applicationService->setVSync( false );
        }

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

        if( windowFullscreen == true )
        {
            Resolution desktop;
            this->getDesktopResolution( desktop );

            this->notifyWindowModeChanged( desktop, true );
        }

        ::SetForegroundWindow( m_hWnd );
        ::SetFocus( m_hWnd );
        ::UpdateWindow( m_hWnd );

        return true;
    }

    bool WinApplication::initializeRunningMonitor_()
    {
        // Before the log file: a second start must not truncate the log of the one that runs.
        // The game's project name marks the instance, the same name that names its user folder.
        if( m_configService->getValue( "Game", "AlreadyRunning", true ) == false )
        {
            return true;
        }

        WString name = m_configService->getValue( "Project", "Name", u"UNKNOWN" );

        if( this->checkAlreadyRunning_( ALREADY_RUNNING_FOCUS, name ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application invalid running monitor");

            return false;
        }

        return true;
    }

    void WinApplication::logSystemInfo_()
    {
        SYSTEMTIME time;
        ::GetLocalTime( &time );

        LOGGER_INFO( m_serviceProvider )("Date: %02d.%02d.%d, %02d:%02d:%02d"
            , static_cast<int>(time.wDay)
            , static_cast<int>(time.wMonth)
            , static_cast<int>(time.wYear)
            , static_cast<int>(time.wHour)
            , static_cast<int>(time.wMinute)
            , static_cast<int>(time.wSecond)
            );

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

        MEMORYSTATUSEX memory = {};
        memory.dwLength = sizeof( memory );

        if( ::GlobalMemoryStatusEx( &memory ) == TRUE )
        {
            LOGGER_INFO( m_serviceProvider )("Memory: %ldK total, %ldK free, %ldK Page file total, %ldK Page file free"
                , static_cast<long>(memory.ullTotalPhys / 1024)
                , static_cast<long>(memory.ullAvailPhys / 1024)
                , static_cast<long>(memory.ullTotalPageFile / 1024)
                , static_cast<long>(memory.ullAvailPageFile / 1024)
                );
        }
    }

    bool WinApplication::initializeStringizeService_()
    {
        if( serviceCreateStringizeService( &m_stringizeService ) == false )
        {
            return false;
        }

        return m_serviceProvider->registerService( "StringizeService", m_stringizeService );
    }

    bool WinApplication::initializeNotificationService_()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing Notification Service...");

        if( serviceCreateNotificationService( &m_notificationService ) == false )
        {
            return false;
        }

        return m_serviceProvider->registerService( "NotificationService", m_notificationService );
    }

    bool WinApplication::initializeUnicodeEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Unicode Service...");

        if( serviceCreateUnicodeSystem( &m_unicodeSystem ) == false
            || m_serviceProvider->registerService( "UnicodeSystem", m_unicodeSystem ) == false )
        {
            return false;
        }

        if( serviceCreateUnicodeService( &m_unicodeService ) == false
            || m_serviceProvider->registerService( "UnicodeService", m_unicodeService ) == false )
        {
            return false;
        }

        return true;
    }

    bool WinApplication::setupFileService()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing File Service...");

        if( serviceCreateFileService( &m_fileService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initialize failed to create FileService");

            return false;
        }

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
        if( initPluginWin32FileGroup( &plugin ) == true )
        {
            plugin->initialize( m_serviceProvider );
            m_builtinPlugins.push_back( plugin );
        }

        // The game's folder is the folder the program starts in; the program itself lies with
        // its plug-ins elsewhere.
        if( m_windowsLayer->getCurrentDirectory( m_currentPath ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::setupFileService: failed to get current directory");

            return false;
        }

        String currentPath;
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

        if( m_fileService->mountFileSystem( tessel::const_string::none(), Helper::stringizeString( m_serviceProvider, currentPath.c_str(), currentPath.size() ), Helper::stringizeString( m_serviceProvider, "dir" ) ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::setupFileService: failed to mount application directory %s"
                , currentPath.c_str()
                );

            return false;
        }

        return true;
    }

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

    bool WinApplication::initializeConfigEngine_()
    {
        LOGGER_MESSAGE( m_serviceProvider )("Inititalizing Config Manager...");

        if( serviceCreateConfigService( &m_configService ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "ConfigService", m_configService );

        tessel::const_string gamePath;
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
            if( entry.create( &plugin ) == true )
            {
                plugin->initialize( m_serviceProvider );
                m_builtinPlugins.push_back( plugin );
            }
        }

        return true;
    }

    bool WinApplication::initializeThreadEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing Thread Service...");

        if( serviceCreateThreadSystem( &m_threadSystem ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeThreadEngine_ failed to create ThreadSystem");

            return false;
        }

        if( m_serviceProvider->registerService( "ThreadSystem", m_threadSystem ) == false )
        {
            return false;
        }

        if( m_threadSystem->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeThreadEngine_ failed to initialize ThreadSystem");

            return false;
        }

        if( serviceCreateThreadService( &m_threadService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeThreadEngine_ failed to create ThreadService");

            return false;
        }

        if( m_serviceProvider->registerService( "ThreadService", m_threadService ) == false )
        {
            return false;
        }

        return m_threadService->initialize( THREAD_COUNT );
    }

    bool WinApplication::initializeParticleEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Particle Service...");

        if( serviceCreateParticleService( &m_particleService ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeParticleEngine_ Failed to initialize ParticleService");

            return false;
        }

        return m_serviceProvider->registerService( "ParticleService", m_particleService );
    }

    bool WinApplication::initializeParticleEngine2_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Particle Service 2...");

        if( serviceCreateParticleService2( &m_particleService2 ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeParticleEngine2_ Failed to initialize ParticleService2");

            return false;
        }

        if( m_particleService2->initialize() == false )
        {
            return false;
        }

        return m_serviceProvider->registerService( "ParticleService2", m_particleService2 );
    }

    bool WinApplication::initializeRenderEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Render Service...");

        if( serviceCreateRenderSystem( &m_renderSystem ) == false
            || m_serviceProvider->registerService( "RenderSystem", m_renderSystem ) == false )
        {
            return false;
        }

        if( m_renderSystem->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeRenderEngine_ Failed to initialize Render System");

            return false;
        }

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

        if( serviceCreateRenderTextureManager( &m_renderTextureManager ) == false
            || m_serviceProvider->registerService( "RenderTextureManager", m_renderTextureManager ) == false )
        {
            return false;
        }

        if( m_renderTextureManager->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeRenderEngine_ Failed to initialize Render Texture Service");

            return false;
        }

        if( serviceCreateRenderMaterialManager( &m_renderMaterialManager ) == false
            || m_serviceProvider->registerService( "RenderMaterialManager", m_renderMaterialManager ) == false )
        {
            return false;
        }

        if( m_renderMaterialManager->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeRenderEngine_ Failed to initialize Render Material Service");

            return false;
        }

        RenderMaterialInterfacePtr debugMaterial = m_renderMaterialManager->getMaterial( Helper::stringizeString( m_serviceProvider, "Debug" ), false, false, 1, 0, nullptr );
        m_renderService->setDebugMaterial( debugMaterial );

        return true;
    }

    bool WinApplication::initializeSoundService_()
    {
        if( m_mute == false && this->initializeSoundEngine_() == true )
        {
            return true;
        }

        return this->initializeSilentSoundEngine_();
    }

    bool WinApplication::initializeSoundEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Sound Service...");

        SoundSystemInterface * soundSystem = nullptr;
        if( serviceCreateSoundSystem( &soundSystem ) == false )
        {
            return false;
        }

        if( m_serviceProvider->registerService( "SoundSystem", soundSystem ) == false || soundSystem->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeSoundEngine_ Failed to initialize Sound System");

            // The silent system takes its place; this one goes now, its device with it.
            soundSystem->finalize();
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

            m_serviceProvider->unregisterService( "SoundService" );
            soundService->finalize();
            serviceDestroySoundService( soundService );

            soundSystem->finalize();
            m_serviceProvider->unregisterService( "SoundSystem" );
            serviceDestroySoundSystem( soundSystem );

            return false;
        }

        m_soundSystem = soundSystem;
        m_soundService = soundService;

        return true;
    }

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

        if( m_serviceProvider->registerService( "SoundService", m_soundService ) == false || m_soundService->initialize( true, true ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeSilentSoundEngine_ Failed to initialize Sound Engine");

            return false;
        }

        return true;
    }

    bool WinApplication::initializeModuleEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Module Service...");

        if( serviceCreateModuleService( &m_moduleService ) == false )
        {
            return false;
        }

        return m_serviceProvider->registerService( "ModuleService", m_moduleService );
    }

    bool WinApplication::initializeCodecEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Codec Service...");

        if( serviceCreateCodecService( &m_codecService ) == false )
        {
            return false;
        }

        // Kept before it starts, so that finalize ends it whatever happens next.
        if( m_codecService->initialize() == false )
        {
            return false;
        }

        return m_serviceProvider->registerService( "CodecService", m_codecService );
    }

    bool WinApplication::initializeDataManager_()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing Data Manager...");

        if( serviceCreateDataService( &m_dataService ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "DataService", m_dataService );

        return m_dataService->initialize();
    }

    bool WinApplication::initializeHttpService_()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing Http Service...");

        if( serviceCreateHttpSystem( &m_httpSystem ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "HttpSystem", m_httpSystem );

        return m_httpSystem->initialize();
    }

    bool WinApplication::initializePrefetcherService_()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing Prefetcher Service...");

        if( serviceCreatePrefetcherService( &m_prefetcherService ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "PrefetcherService", m_prefetcherService );

        return m_prefetcherService->initialize();
    }

    bool WinApplication::initializeCacheManager_()
    {
        LOGGER_INFO( m_serviceProvider )("Inititalizing Cache Manager...");

        if( serviceCreateCacheService( &m_cacheService ) == false )
        {
            return false;
        }

        m_serviceProvider->registerService( "CacheService", m_cacheService );

        return m_cacheService->initialize();
    }

    bool WinApplication::initializeConverterEngine_()
    {
        if( serviceCreateConverterService( &m_converterService ) == false )
        {
            return false;
        }

        return m_serviceProvider->registerService( "ConverterService", m_converterService );
    }

    bool WinApplication::initializeInputEngine_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Input Service...");

        if( serviceCreateInputService( &m_inputService ) == false
            || m_serviceProvider->registerService( "InputService", m_inputService ) == false )
        {
            return false;
        }

        if( m_inputService->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::initializeInputEngine_ Failed to initialize Input Engine");

            return false;
        }

        return true;
    }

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

    bool WinApplication::initializePluginService_()
    {
        LOGGER_INFO( m_serviceProvider )("Initializing Plugin Service...");

        if( serviceCreatePluginService( &m_pluginService ) == false )
        {
            return false;
        }

        return m_serviceProvider->registerService( "PluginService", m_pluginService );
    }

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

                plugin->destroy();
            }
        }
    }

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
                    LOGGER_MESSAGE( m_serviceProvider )("Application Failed to load dev plugin %s"
                        , Helper::logText( name ).c_str()
                        );
                }
            }
        }

        return true;
    }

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
