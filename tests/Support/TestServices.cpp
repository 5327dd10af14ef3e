/*
 * Builds the test program's one service provider on first get, registering a log service and five
 * core services, each either made here or taken from a substitute that substitute() recorded
 * beforehand. s_makeOrTake consults that name-to-service map, and s_made closes it once
 * construction begins. Ownership flags record which services were made here, so the destructor
 * destroys only those. The thread and cache services are added lazily on demand, and any failure
 * during setup aborts the program.
 */
#include "Support/TestServices.h"

#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Log/LogServiceInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"
#include "Interface/Thread/ThreadSystemInterface.h"
#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Interface/Platform/WindowsLayerInterface.h"

#include <cstdlib>
#include <vector>
#include <cstring>
#include <map>
#include <string>

namespace Tavik
{
    namespace
    {
        // Set at the start of the constructor; once true, substitute() refuses every name, so
        // substitutes must be recorded before the first TestServices::get.
        bool s_made = false;

        // A function-local static, so the map exists on first use whatever order other static
        // initialisers run in.
        std::map<std::string, ServiceInterface *> & s_substitutes()
        {
            static std::map<std::string, ServiceInterface *> substitutes;

            return substitutes;
        }

        // The substitute registered under _name, if the program gave one.
        template<class T>
        bool s_makeOrTake( T ** _service, bool (*_create)( T ** ), bool & _owned )
        {
            // The key is the interface's static service name, which must equal one of the literal
            // names substitute() accepts for a substitute to be found.
            auto found = s_substitutes().find( T::getStaticServiceName() );
            if( found == s_substitutes().end() )
            {
                // No substitute: the service is created here and marked owned, so the destructor
                // destroys it.
                _owned = true;

                return _create( _service );
            }

            // A substitute stays the program's; dynamic_cast gives null when it does not implement
            // T, which fails the constructor's chain and aborts.
            _owned = false;
            *_service = dynamic_cast<T *>(found->second);

            return *_service != nullptr;
        }
    }

    TestServices & TestServices::get()
    {
        static TestServices services;

        return services;
    }

    bool TestServices::substitute( const char * _name, ServiceInterface * _service )
    {
        // Only these five names can be substituted; LogService, ThreadService and CacheService are
        // always made here.
        const char * names[] = {"StringizeService", "WindowsLayerService", "UnicodeSystem", "UnicodeService", "ThreadSystem"};

        bool known = false;
        for( const char * name : names )
        {
            // Once a name matches, short-circuiting skips the remaining strcmp calls.
            known = known || std::strcmp( name, _name ) == 0;
        }

        // Late calls, unknown names and null services leave the map untouched; a second call with
        // the same name before get replaces the earlier substitute.
        if( s_made == true || known == false || _service == nullptr )
        {
            return false;
        }

        s_substitutes()[_name] = _service;

        return true;
    }

    void TestServices::keep_( ServiceInterface * _service )
    {
        // Never freed: the list is what keeps the added services reachable to the very end.
        static std::vector<ServiceInterface *> * kept = new std::vector<ServiceInterface *>();

        kept->push_back( _service );
    }

    ThreadServiceInterface * TestServices::threadService()
    {
        // Made once; later calls return the same instance.
        if( m_threadService != nullptr )
        {
            return m_threadService;
        }

        // Creation, registration and initialisation stop at the first failure, which aborts.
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

        // Each frame updates before checking _done, so a condition met by the first update returns
        // true without sleeping; with _frames 0 the loop never runs and false is returned. With
        // _frames 3 and _done never true: three updates, three sleeps, then false.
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

        // Ensures the thread service exists before the cache service is created and initialised,
        // whichever of the two a test asks for first.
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
        , m_windowsLayer( nullptr )
        , m_logService( nullptr )
        , m_stringizeService( nullptr )
        , m_unicodeSystem( nullptr )
        , m_unicodeService( nullptr )
        , m_threadSystem( nullptr )
        , m_threadService( nullptr )
        , m_cacheService( nullptr )
    {
        // Set first, so no substitute can be recorded once construction has begun.
        s_made = true;

        // The provider and log service come first; every later service is registered into this
        // provider.
        bool successful = serviceCreateServiceProvider( &m_provider )
            && serviceCreateLogService( &m_logService )
            && m_provider->registerService( "LogService", m_logService );

        if( successful == false )
        {
            std::abort();
        }

        m_logService->setVerboseLevel( static_cast<EMessageLevel>(7) );
        // All flag bits set, so no message is filtered out by its flag.
        m_logService->setVerboseFlag( ~0u );

        // Each service is registered before the next is made, and the thread system is initialised
        // last; the first failing step ends the chain.
        successful = s_makeOrTake( &m_stringizeService, &serviceCreateStringizeService, m_ownsStringizeService )
            && m_provider->registerService( "StringizeService", m_stringizeService )
            && s_makeOrTake( &m_windowsLayer, &serviceCreateWindowsLayerService, m_ownsWindowsLayer )
            && m_provider->registerService( "WindowsLayerService", m_windowsLayer )
            && s_makeOrTake( &m_unicodeSystem, &serviceCreateUnicodeSystem, m_ownsUnicodeSystem )
            && m_provider->registerService( "UnicodeSystem", m_unicodeSystem )
            && s_makeOrTake( &m_unicodeService, &serviceCreateUnicodeService, m_ownsUnicodeService )
            && m_provider->registerService( "UnicodeService", m_unicodeService )
            && s_makeOrTake( &m_threadSystem, &serviceCreateThreadSystem, m_ownsThreadSystem )
            && m_provider->registerService( "ThreadSystem", m_threadSystem )
            && m_threadSystem->initialize();

        if( successful == false )
        {
            std::abort();
        }

        m_logService->registerLogger( &m_logger );
    }

    TestServices::~TestServices()
    {
        // The lazily made services go first, cache before thread, the reverse of the order
        // cacheService() creates them.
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

        // The thread system is finalised even when it is a substitute, but destroyed only when
        // made here.
        m_threadSystem->finalize();
        if( m_ownsThreadSystem == true )
        {
            serviceDestroyThreadSystem( m_threadSystem );
        }

        if( m_ownsUnicodeService == true )
        {
            serviceDestroyUnicodeService( m_unicodeService );
        }

        if( m_ownsUnicodeSystem == true )
        {
            serviceDestroyUnicodeSystem( m_unicodeSystem );
        }

        // The logger is unregistered before the log service that holds it is destroyed.
        m_logService->unregisterLogger( &m_logger );
        serviceDestroyLogService( m_logService );

        if( m_ownsWindowsLayer == true )
        {
            serviceDestroyWindowsLayerService( m_windowsLayer );
        }

        if( m_ownsStringizeService == true )
        {
            serviceDestroyStringizeService( m_stringizeService );
        }

        // The provider goes last, after every service it held.
        serviceDestroyServiceProvider( m_provider );
    }
}
