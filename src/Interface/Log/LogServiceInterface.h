#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Log/EMessageLevel.h"

#include <cstdint>

namespace Tavik
{
    class LoggerInterface;

    // Filters and counts messages and hands them to the registered loggers; writes nothing itself.
    class LogServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "LogService" )

    public:
        virtual void setVerboseLevel( EMessageLevel _level ) = 0;
        virtual void setVerboseFlag( std::uint32_t _flag ) = 0;

        // Asked at the call site before a message is formatted.
        virtual bool validMessage( EMessageLevel _level, std::uint32_t _flag ) const = 0;

        // Counts the message and passes it to every logger whose own test takes it; the service's
        // threshold is not applied here.
        virtual void logMessage( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) = 0;

        virtual std::uint32_t getCountMessage( EMessageLevel _level ) const = 0;

        virtual bool registerLogger( LoggerInterface * _logger ) = 0;
        virtual void unregisterLogger( LoggerInterface * _logger ) = 0;
    };
}

SERVICE_EXTERN( LogService, Tavik::LogServiceInterface )
