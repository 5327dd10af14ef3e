#pragma once

#include "Support/TestLogger.h"

#include "Interface/Kernel/ServiceProviderInterface.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace Tavik
{
    class LogServiceInterface;
    class ServiceInterface;
    class StringizeServiceInterface;
    class UnicodeSystemInterface;
    class UnicodeServiceInterface;
    class ThreadSystemInterface;
    class WindowsLayerInterface;
    class ThreadServiceInterface;
    class CacheServiceInterface;

    // One provider for the whole test program, made on first use and torn down at exit. The
    // cached service lookup keeps the first service it finds for good, so tests never replace a
    // registered service. Registered: "LogService" (every level and flag, into logger),
    // "StringizeService", "WindowsLayerService", "UnicodeSystem", "UnicodeService" and
    // "ThreadSystem" (initialised).
    class TestServices
    {
    public:
        static TestServices & get();

        // Registers _service under _name in place of the one the provider would make, for a
        // program whose tests watch a service of their own. Only before the first get: false
        // after it, or for a name that is not one of the above. The program keeps _service.
        static bool substitute( const char * _name, ServiceInterface * _service );

    public:
        ServiceProviderInterface * provider() const { return m_provider; }
        TestLogger & logger() { return m_logger; }
        LogServiceInterface * logService() const { return m_logService; }

        // Makes a service with its creator and registers it under the interface's name; a
        // failure ends the program. The service lives to the end of the program, and stays
        // reachable after the provider is gone, so the leak check counts it as kept.
        template<class T>
        T * add( bool (*_create)( T ** ) )
        {
            T * service = nullptr;
            if( _create( &service ) == false || m_provider->registerService( T::getStaticServiceName(), service ) == false )
            {
                std::abort();
            }

            keep_( service );

            return service;
        }

        // "ThreadService", made, registered and initialised on first use and finalised at exit.
        // From then on it holds the allocator lock: a program that makes engines of its own
        // must not ask for it.
        ThreadServiceInterface * threadService();

        // Frames of the thread service's update, _sleepMilliseconds apart, until _done answers
        // true (then true) or _frames frames have run (then false).
        bool updateThreadsUntil( const std::function<bool()> & _done, std::uint32_t _frames, std::uint32_t _sleepMilliseconds );

        // "CacheService", made, registered and initialised on first use (it takes the thread
        // service for its lock) and finalised at exit.
        CacheServiceInterface * cacheService();

        // "StringizeService", registered with the provider.
        StringizeServiceInterface * stringizeService() const { return m_stringizeService; }

    private:
        TestServices();
        ~TestServices();

        static void keep_( ServiceInterface * _service );

    private:
        TestLogger m_logger;
        ServiceProviderInterface * m_provider;
        WindowsLayerInterface * m_windowsLayer;
        LogServiceInterface * m_logService;
        StringizeServiceInterface * m_stringizeService;
        UnicodeSystemInterface * m_unicodeSystem;
        UnicodeServiceInterface * m_unicodeService;
        ThreadSystemInterface * m_threadSystem;
        ThreadServiceInterface * m_threadService;
        CacheServiceInterface * m_cacheService;

        bool m_ownsStringizeService = true;
        bool m_ownsWindowsLayer = true;
        bool m_ownsUnicodeSystem = true;
        bool m_ownsUnicodeService = true;
        bool m_ownsThreadSystem = true;
    };
}
