#include "Support/TestServices.h"

#include "Interface/LogServiceInterface.h"
#include "Interface/ThreadServiceInterface.h"
#include "Interface/ThreadSystemInterface.h"
#include "Interface/UnicodeServiceInterface.h"
#include "Interface/UnicodeSystemInterface.h"

#include "Interface/WindowsLayerInterface.h"

#include <cstdlib>

namespace Tavik
{
    TestServices & TestServices::get()
    {
        static TestServices services;

        return services;
    }

    ThreadServiceInterface * TestServices::threadService()
    {
        if( m_threadService != nullptr )
        {
            return m_threadService;
        }

        bool successful = serviceCreateThreadService( &m_threadService )
            && m_provider->registerService( "ThreadService", m_threadService )
            && m_threadService->initialize( 16 );

        if( successful == false )
        {
            std::abort();
        }

        return m_threadService;
    }

    TestServices::TestServices()
        : m_provider( nullptr )
        , m_windowsLayer( nullptr )
        , m_logService( nullptr )
        , m_unicodeSystem( nullptr )
        , m_unicodeService( nullptr )
        , m_threadSystem( nullptr )
        , m_threadService( nullptr )
    {
        bool successful = serviceCreateServiceProvider( &m_provider )
            && serviceCreateLogService( &m_logService )
            && m_provider->registerService( "LogService", m_logService )
            && serviceCreateWindowsLayerService( &m_windowsLayer )
            && m_provider->registerService( "WindowsLayerService", m_windowsLayer )
            && serviceCreateUnicodeSystem( &m_unicodeSystem )
            && m_provider->registerService( "UnicodeSystem", m_unicodeSystem )
            && serviceCreateUnicodeService( &m_unicodeService )
            && m_provider->registerService( "UnicodeService", m_unicodeService )
            && serviceCreateThreadSystem( &m_threadSystem )
            && m_provider->registerService( "ThreadSystem", m_threadSystem )
            && m_threadSystem->initialize();

        if( successful == false )
        {
            std::abort();
        }

        m_logService->setVerboseLevel( static_cast<EMessageLevel>(7) );
        m_logService->registerLogger( &m_logger );
    }

    TestServices::~TestServices()
    {
        if( m_threadService != nullptr )
        {
            m_threadService->finalize();
            serviceDestroyThreadService( m_threadService );
        }

        m_threadSystem->finalize();
        serviceDestroyThreadSystem( m_threadSystem );
        serviceDestroyUnicodeService( m_unicodeService );
        serviceDestroyUnicodeSystem( m_unicodeSystem );

        m_logService->unregisterLogger( &m_logger );
        serviceDestroyLogService( m_logService );

        serviceDestroyWindowsLayerService( m_windowsLayer );

        serviceDestroyServiceProvider( m_provider );
    }
}
