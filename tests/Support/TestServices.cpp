#include "Support/TestServices.h"

#include "Interface/CacheServiceInterface.h"
#include "Interface/LogServiceInterface.h"
#include "Interface/StringizeServiceInterface.h"
#include "Interface/ThreadServiceInterface.h"
#include "Interface/ThreadSystemInterface.h"
#include "Interface/UnicodeServiceInterface.h"
#include "Interface/UnicodeSystemInterface.h"

#include "Platform/WindowsLayer/VistaWindowsLayer.h"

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

    bool TestServices::updateThreadsUntil( const std::function<bool()> & _done, std::uint32_t _frames, std::uint32_t _sleepMilliseconds )
    {
        ThreadServiceInterface * threads = this->threadService();

        for( std::uint32_t frame = 0; frame != _frames; ++frame )
        {
            threads->update();

            if( _done() == true )
            {
                return true;
            }

            threads->sleep( _sleepMilliseconds );
        }

        return false;
    }

    CacheServiceInterface * TestServices::cacheService()
    {
        if( m_cacheService != nullptr )
        {
            return m_cacheService;
        }

        this->threadService();

        bool successful = serviceCreateCacheService( &m_cacheService )
            && m_provider->registerService( "CacheService", m_cacheService )
            && m_cacheService->initialize();

        if( successful == false )
        {
            std::abort();
        }

        return m_cacheService;
    }

    TestServices::TestServices()
        : m_provider( nullptr )
        , m_windowsLayer( new VistaWindowsLayer() )
        , m_logService( nullptr )
        , m_stringizeService( nullptr )
        , m_unicodeSystem( nullptr )
        , m_unicodeService( nullptr )
        , m_threadSystem( nullptr )
        , m_threadService( nullptr )
        , m_cacheService( nullptr )
    {
        bool successful = serviceCreateServiceProvider( &m_provider )
            && serviceCreateLogService( &m_logService )
            && m_provider->registerService( "LogService", m_logService )
            && m_provider->registerService( "WindowsLayerService", m_windowsLayer )
            && serviceCreateStringizeService( &m_stringizeService )
            && m_provider->registerService( "StringizeService", m_stringizeService )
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
        if( m_cacheService != nullptr )
        {
            m_cacheService->finalize();
            serviceDestroyCacheService( m_cacheService );
        }

        if( m_threadService != nullptr )
        {
            m_threadService->finalize();
            serviceDestroyThreadService( m_threadService );
        }

        m_threadSystem->finalize();
        serviceDestroyThreadSystem( m_threadSystem );
        serviceDestroyUnicodeService( m_unicodeService );
        serviceDestroyUnicodeSystem( m_unicodeSystem );
        serviceDestroyStringizeService( m_stringizeService );

        m_logService->unregisterLogger( &m_logger );
        serviceDestroyLogService( m_logService );

        delete m_windowsLayer;

        serviceDestroyServiceProvider( m_provider );
    }
}
