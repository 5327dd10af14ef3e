// WinApplication's main loop and its shut-down, which also ends whatever part of start-up ran.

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
#include "Interface/Kernel/ServiceProviderInterface.h"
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

#include "Kernel/Log/ConsoleLogger.h"
#include "Kernel/Log/FileLogger.h"
#include "Kernel/Log/MessageBoxLogger.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/tessel/exception.h"

#include "Host/Threading/SynchApi.h"
#include "Host/Time/TimeApi.h"

#include <exception>

namespace Tavik
{
    namespace
    {
        // Slept in loop on each pass where beginUpdate returns false, so an inactive game does not
        // spin.
        constexpr std::uint32_t INACTIVE_SLEEP_MILLISECONDS = 100;

        // Taken out of the provider before it goes: nothing finds a service that is gone.
        // Finalize ends the service first.
        template<bool Finalize, class T>
        void s_release( ServiceProviderInterface * _serviceProvider, T *& _service, void (*_destroy)( T * ) )
        {
            if( _service == nullptr )
            {
                return;
            }

            // Finalize is a template argument, so each call site picks at compile time whether
            // finalize runs; services whose end is done elsewhere, like the render ones, pass
            // false.
            if constexpr( Finalize == true )
            {
                _service->finalize();
            }

            // Only unregisters when the provider holds this very instance, so another object
            // registered under the same name stays.
            if( _serviceProvider != nullptr && _serviceProvider->getService( T::getStaticServiceName() ) == _service )
            {
                _serviceProvider->unregisterService( T::getStaticServiceName() );
            }

            _destroy( _service );
            // Nulling the member makes a second release of the same service do nothing.
            _service = nullptr;
        }
    }

    void WinApplication::loop()
    {
        // The timer is reset first so the first delta is measured from the start of the loop.
        m_timer->reset();

        try
        {
            // m_running is read once per pass, so a change takes effect at the next check.
            while( m_running == true )
            {
                // Each pass measures the delta, pumps window messages, then ticks only when
                // beginUpdate agrees and otherwise sleeps.
                float timing = m_timer->getDeltaTime();

                this->pumpMessages_();

                if( m_applicationService->beginUpdate() == true )
                {
                    m_applicationService->tick( timing );
                }
                else
                {
                    ::Sleep( INACTIVE_SLEEP_MILLISECONDS );
                }

                // The frame limiter waits only when neither vsync nor -maxfps is on.
                if( m_vsync == false && m_maxfps == false && m_frameLimiter != nullptr )
                {
                    m_frameLimiter->wait();
                }

                // Drawing happens only while the application has focus and the window is active,
                // and the frame is flushed only when render reports true.
                if( m_applicationService->isFocus() == true && m_active == true )
                {
                    if( m_applicationService->render() == true )
                    {
                        m_applicationService->flush();
                    }
                }

                // endUpdate runs on every pass, also when beginUpdate returned false.
                m_applicationService->endUpdate();
            }
        }
        catch( const tessel::exception & _ex )
        {
            // Any exception leaves the loop; it is logged as critical and not rethrown.
            LOGGER_CRITICAL( m_serviceProvider )("Win32ThreadIdentity tessel::exception '%s' file %d:%s"
                , _ex.what()
                , static_cast<int>(_ex.line())
                , _ex.file()
                );
        }
        catch( const std::exception & _ex )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Win32ThreadIdentity std::exception '%s'"
                , _ex.what()
                );
        }
        catch( ... )
        {
            LOGGER_CRITICAL( m_serviceProvider )("Win32ThreadIdentity unsupported exception");
        }
    }

    void WinApplication::finalize()
    {
        // The frame limiter and the mouse-leave tracker stop first; the window itself stays
        // until the render services are gone, since its drawing context holds their textures
        // and buffers.
        m_mouseLeaveTracker.stop();

        if( m_frameLimiter != nullptr )
        {
            m_frameLimiter->stop();

            delete m_frameLimiter;
            m_frameLimiter = nullptr;
        }

        if( m_applicationService != nullptr )
        {
            // The game is ended before the built-in plugins are finalized, and the application
            // service itself only after them.
            m_applicationService->finalizeGame();
        }

        for( PluginInterface * plugin : m_builtinPlugins )
        {
            plugin->finalize();
        }

        if( m_applicationService != nullptr )
        {
            m_applicationService->finalize();
        }

        // A local copy of the provider is passed to every release, so the member can be nulled
        // before the provider itself is destroyed at the end.
        ServiceProviderInterface * provider = m_serviceProvider;

        // Nothing is released while something released later still uses it: the prefetcher
        // decodes with the codecs, downloads end before the threads do, and files, text
        // conversion and const strings serve everything else to the end.
        s_release<true>( provider, m_dataService, &serviceDestroyDataService );
        s_release<false>( provider, m_pluginService, &serviceDestroyPluginService );
        s_release<false>( provider, m_moduleService, &serviceDestroyModuleService );
        s_release<true>( provider, m_inputService, &serviceDestroyInputService );
        s_release<true>( provider, m_prefetcherService, &serviceDestroyPrefetcherService );
        s_release<true>( provider, m_codecService, &serviceDestroyCodecService );
        s_release<false>( provider, m_particleService, &serviceDestroyParticleService );
        s_release<false>( provider, m_particleService2, &serviceDestroyParticleService2 );
        s_release<true>( provider, m_soundService, &serviceDestroySoundService );
        // In each service and system pair the service goes before the system, here and again for
        // threads and text conversion.
        s_release<true>( provider, m_soundSystem, &serviceDestroySoundSystem );

        // The script engine is finalized here, after sound and before the converter, but destroyed
        // only after the window and the thread services are gone.
        this->finalizeScriptEngine_();

        s_release<false>( provider, m_converterService, &serviceDestroyConverterService );

        // The render services end together, then go together.
        if( m_renderService != nullptr ) m_renderService->finalize();
        if( m_renderMaterialManager != nullptr ) m_renderMaterialManager->finalize();
        if( m_renderTextureManager != nullptr ) m_renderTextureManager->finalize();
        if( m_renderSystem != nullptr ) m_renderSystem->finalize();

        s_release<false>( provider, m_renderService, &serviceDestroyRenderService );
        s_release<false>( provider, m_renderMaterialManager, &serviceDestroyRenderMaterialManager );
        s_release<false>( provider, m_renderTextureManager, &serviceDestroyRenderTextureManager );
        s_release<false>( provider, m_renderSystem, &serviceDestroyRenderSystem );

        this->finalizeWindow_();

        s_release<true>( provider, m_httpSystem, &serviceDestroyHttpSystem );
        s_release<true>( provider, m_threadService, &serviceDestroyThreadService );
        s_release<true>( provider, m_threadSystem, &serviceDestroyThreadSystem );
        s_release<false>( provider, m_notificationService, &serviceDestroyNotificationService );
        this->destroyScriptEngine_();

        // The application goes once nothing can release a texture any more: what it made is
        // ended in its finalize, and the graveyard it keeps is asked until the render services
        // and the interpreter are gone.
        s_release<false>( provider, m_applicationService, &serviceDestroyApplicationService );
        s_release<false>( provider, m_configService, &serviceDestroyConfigService );

        // The file logger is unregistered and deleted before the file service goes, since its
        // stream was opened through that service.
        if( m_fileLogger != nullptr )
        {
            if( m_logService != nullptr )
            {
                m_logService->unregisterLogger( m_fileLogger );
            }

            delete m_fileLogger;
            m_fileLogger = nullptr;
        }

        s_release<false>( provider, m_archiveService, &serviceDestroyArchiveService );
        s_release<true>( provider, m_cacheService, &serviceDestroyCacheService );
        s_release<false>( provider, m_fileService, &serviceDestroyFileService );

        // The plugins, finalized at the start, are destroyed only after the file services; the
        // list is then emptied so a second finalize touches none.
        for( PluginInterface * plugin : m_builtinPlugins )
        {
            plugin->destroy();
        }

        m_builtinPlugins.clear();

        s_release<false>( provider, m_unicodeService, &serviceDestroyUnicodeService );
        s_release<false>( provider, m_unicodeSystem, &serviceDestroyUnicodeSystem );

        // Deleting a null pointer does nothing, so these need no check.
        delete m_alreadyRunningMonitor;
        m_alreadyRunningMonitor = nullptr;

        delete m_timer;
        m_timer = nullptr;

        // The windows layer goes only after the window, the timer and the file services.
        s_release<false>( provider, m_windowsLayer, &serviceDestroyWindowsLayerService );

        // The console and message box loggers are unregistered while the log service still exists,
        // then deleted; either may be null when -console was absent or -nologs was given.
        LoggerInterface * loggers[] = {m_consoleLogger, m_messageBoxLogger};
        for( LoggerInterface * logger : loggers )
        {
            if( logger != nullptr && m_logService != nullptr )
            {
                m_logService->unregisterLogger( logger );
            }
        }

        delete m_consoleLogger;
        m_consoleLogger = nullptr;

        delete m_messageBoxLogger;
        m_messageBoxLogger = nullptr;

        // Log and const strings serve every release above, so they go last.
        s_release<false>( provider, m_logService, &serviceDestroyLogService );
        s_release<false>( provider, m_stringizeService, &serviceDestroyStringizeService );

        // PlatformService is unregistered and the member nulled before the provider is destroyed,
        // so nothing reaches it through this object afterwards.
        if( provider != nullptr )
        {
            provider->unregisterService( "PlatformService" );

            m_serviceProvider = nullptr;

            serviceDestroyServiceProvider( provider );
        }
    }
}
