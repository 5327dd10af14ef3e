#pragma once

#include "Kernel/Log/LoggerBase.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

namespace Tavik
{
    // Shows each message it takes in a "Critical Error" box. Start-up sets its threshold to
    // critical; the box blocks the logging thread until answered (headless, it prints instead).
    class MessageBoxLogger
        : public LoggerBase
    {
    public:
        explicit MessageBoxLogger( ServiceProviderInterface * _serviceProvider );
        virtual ~MessageBoxLogger();

    public:
        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override;
        void flush() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}
