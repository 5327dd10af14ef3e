#pragma once

#include "Interface/Log/EMessageLevel.h"

#include <cstdint>

namespace Tavik
{
    // What every logger does. Loggers are destroyed through their own class, never through this
    // interface, hence the protected destructor.
    class LoggerInterface
    {
    public:
        virtual void setVerboseLevel( EMessageLevel _level ) = 0;
        virtual void setVerboseFlag( std::uint32_t _flag ) = 0;
        virtual bool validMessage( EMessageLevel _level, std::uint32_t _flag ) const = 0;
        virtual void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) = 0;
        virtual void flush() = 0;

    protected:
        ~LoggerInterface() = default;
    };
}
