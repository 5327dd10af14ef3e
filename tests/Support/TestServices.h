#pragma once

#include "Support/TestLogger.h"

#include "Interface/ServiceProviderInterface.h"

namespace Tavik
{
    class LogServiceInterface;
    class UnicodeSystemInterface;
    class UnicodeServiceInterface;
    class ThreadSystemInterface;
    class WindowsLayerInterface;
    class ThreadServiceInterface;
    class StringizeServiceInterface;

    // One provider for the whole test program, made on first use and torn down at exit. The
    // cached service lookup keeps the first service it finds for good, so tests never replace a
    // registered service. Registered: "LogService" (every level, into logger),
    // "WindowsLayerService", "UnicodeSystem",
    // "UnicodeService" and "ThreadSystem" (initialised).
    class TestServices
    {
    public:
        static TestServices & get();

    public:
        ServiceProviderInterface * provider() const { return m_provider; }
        TestLogger & logger() { return m_logger; }

        // "ThreadService", made, registered and initialised on first use and finalised at exit.
        // From then on it holds the allocator lock: a program that makes engines of its own
        // must not ask for it.
        ThreadServiceInterface * threadService();

        // "StringizeService", made and registered on first use, for suites that make names.
        StringizeServiceInterface * stringizeService();

    private:
        TestServices();
        ~TestServices();

    private:
        TestLogger m_logger;
        ServiceProviderInterface * m_provider;
        WindowsLayerInterface * m_windowsLayer;
        LogServiceInterface * m_logService;
        UnicodeSystemInterface * m_unicodeSystem;
        UnicodeServiceInterface * m_unicodeService;
        ThreadSystemInterface * m_threadSystem;
        ThreadServiceInterface * m_threadService;
        StringizeServiceInterface * m_stringizeService;
    };
}
