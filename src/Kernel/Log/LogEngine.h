#pragma once

#include "Interface/Log/LogServiceInterface.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Tavik
{
    // "LogService": filters and counts messages and hands them to its loggers, which it does not
    // own. Messages come from the main thread and from worker threads; one lock keeps each
    // message whole across all loggers.
    class LogEngine
        : public ServiceBase<LogServiceInterface>
    {
    public:
        // One counter per message level 0 to 6.
        static constexpr std::uint32_t COUNT_LEVELS = 7;

    public:
        LogEngine();
        ~LogEngine() override;

    public:
        void setVerboseLevel( EMessageLevel _level ) override;
        void setVerboseFlag( std::uint32_t _flag ) override;

        bool validMessage( EMessageLevel _level, std::uint32_t _flag ) const override;
        void logMessage( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override;

        std::uint32_t getCountMessage( EMessageLevel _level ) const override;

        bool registerLogger( LoggerInterface * _logger ) override;
        void unregisterLogger( LoggerInterface * _logger ) override;

    private:
        EMessageLevel m_verboseLevel;
        std::uint32_t m_verboseFlag;

        typedef std::vector<LoggerInterface *, tessel::stl_allocator<LoggerInterface *>> TVectorLoggers;
        TVectorLoggers m_loggers;

        std::uint32_t m_countMessage[COUNT_LEVELS];

        // Recursive: a logger whose output fails may log about it on the same thread.
        mutable std::recursive_mutex m_mutex;
    };
}
