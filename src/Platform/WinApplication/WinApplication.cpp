// WinApplication, made and ended: its services, the single-instance guard, the timer and the
// frame limiter. The rest of the class lies beside it by concern: the command line
// (WinApplicationCommandLine.cpp), the user folder and the logs (WinApplicationFolders.cpp), the
// window and its procedure (WinApplicationWindow.cpp) and the platform operations
// (WinApplicationOperations.cpp).

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Log/LogServiceInterface.h"

#include "Platform/AlreadyRunningMonitor/AlreadyRunningMonitor.h"
#include "Platform/FrameLimiter/FrameLimiter.h"
#include "Platform/WinTimer/WinTimer.h"

#include "Kernel/Log/ConsoleLogger.h"
#include "Kernel/Log/FileLogger.h"
#include "Kernel/Log/MessageBoxLogger.h"
#include "Kernel/Log/StartupLogger.h"

#include <cstdint>

namespace Tavik
{
    // Every pointer starts null so the destructor and finalize can tell what was made. m_running
    // starts true until stop, and m_windowClassName is also the class the single-instance check
    // searches for.
    WinApplication::WinApplication()
        : m_serviceProvider( nullptr )
        , m_applicationService( nullptr )
        , m_inputService( nullptr )
        , m_logService( nullptr )
        , m_fileService( nullptr )
        , m_configService( nullptr )
        , m_windowsLayer( nullptr )
        , m_stringizeService( nullptr )
        , m_notificationService( nullptr )
        , m_unicodeSystem( nullptr )
        , m_unicodeService( nullptr )
        , m_archiveService( nullptr )
        , m_threadSystem( nullptr )
        , m_threadService( nullptr )
        , m_particleService( nullptr )
        , m_particleService2( nullptr )
        , m_renderSystem( nullptr )
        , m_renderService( nullptr )
        , m_renderTextureManager( nullptr )
        , m_renderMaterialManager( nullptr )
        , m_soundSystem( nullptr )
        , m_soundService( nullptr )
        , m_scriptService( nullptr )
        , m_moduleService( nullptr )
        , m_codecService( nullptr )
        , m_dataService( nullptr )
        , m_httpSystem( nullptr )
        , m_prefetcherService( nullptr )
        , m_cacheService( nullptr )
        , m_converterService( nullptr )
        , m_pluginService( nullptr )
        , m_timer( nullptr )
        , m_frameLimiter( nullptr )
        , m_alreadyRunningMonitor( nullptr )
        , m_consoleLogger( nullptr )
        , m_messageBoxLogger( nullptr )
        , m_fileLogger( nullptr )
        , m_startupLogger( nullptr )
        , m_hInstance( nullptr )
        , m_windowsType( 0 )
        , m_maxfps( false )
        , m_developmentMode( false )
        , m_profiler( false )
        , m_noDevPlugins( false )
        , m_mute( false )
        , m_noPause( false )
        , m_roaming( false )
        , m_noLogs( false )
        , m_hWnd( nullptr )
        , m_windowClassName( u"TavikWnd" )
        , m_windowResolution( 0, 0 )
        , m_active( false )
        , m_vsync( false )
        , m_cursorMode( false )
        , m_cursor( nullptr )
        , m_mouseInside( false )
        , m_buttonUpPending( false )
        , m_lastMouseX( 0 )
        , m_lastMouseY( 0 )
        , m_running( true )
    {
    }

    WinApplication::~WinApplication()
    {
        // The window part goes first, which includes the frame limiter, whose thread is stopped
        // there. Then the monitor, whose deletion closes the single-instance mutex.
        this->finalizeWindow_();

        delete m_alreadyRunningMonitor;
        m_alreadyRunningMonitor = nullptr;

        delete m_timer;
        m_timer = nullptr;

        // Each logger is taken out of the log service before it is deleted, so the service never
        // holds a freed logger. Without a log service they are only deleted.
        LoggerInterface * loggers[] = {m_fileLogger, m_consoleLogger, m_messageBoxLogger, m_startupLogger};
        for( LoggerInterface * logger : loggers )
        {
            if( logger != nullptr && m_logService != nullptr )
            {
                m_logService->unregisterLogger( logger );
            }
        }

        delete m_fileLogger;
        delete m_consoleLogger;
        delete m_messageBoxLogger;
        delete m_startupLogger;
    }

    // The argument is ignored, and m_serviceProvider keeps the value start-up gave it.
    void WinApplication::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        // Start-up keeps the provider it made itself.
        (void)_serviceProvider;
    }

    ServiceProviderInterface * WinApplication::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    void WinApplication::stop()
    {
        // Only the flag changes; isRunning reports false from here on.
        m_running = false;
    }

    bool WinApplication::isRunning() const
    {
        return m_running;
    }

    bool WinApplication::checkAlreadyRunning_( int _policy, const WString & _title )
    {
        // Kept in a member so its mutex stays held until the destructor deletes the monitor.
        m_alreadyRunningMonitor = new AlreadyRunningMonitor( m_serviceProvider );

        // The class name and title let the FOCUS policy find the other instance's window, which
        // carries the same two.
        return m_alreadyRunningMonitor->run( _policy, m_windowClassName, _title );
    }

    void WinApplication::createTimer_()
    {
        m_timer = new WinTimer();
        m_timer->initialize();
    }

    void WinApplication::createFrameLimiter_()
    {
        // Active with its interval before its thread runs: a thread that first found it inactive
        // would sleep a whole second, and the first frame would wait for it.
        m_frameLimiter = new FrameLimiter();
        m_frameLimiter->setActive( true );
        // Milliseconds: 16.666666 targets about 60 frames a second, truncated to 16 by the
        // limiter's thread.
        m_frameLimiter->setInterval( FRAME_INTERVAL_ACTIVE );
        m_frameLimiter->start();
    }
}
