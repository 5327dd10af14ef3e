#pragma once

#include "Kernel/Log/LoggerBase.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Host/Types.h"

namespace Tavik
{
    // Writes every message it takes to standard output, coloured by level. Until createConsole
    // has found a console it drops everything.
    class ConsoleLogger
        : public LoggerBase
    {
    public:
        explicit ConsoleLogger( ServiceProviderInterface * _serviceProvider );
        virtual ~ConsoleLogger();

    public:
        void createConsole();

    public:
        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override;
        void flush() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;

        bool m_ownConsole;
        HANDLE m_consoleHandle;

        HANDLE m_handleOut;
        HANDLE m_handleIn;
        HANDLE m_handleErr;
    };
}
