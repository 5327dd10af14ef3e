#pragma once

#include "Interface/Log/EMessageLevel.h"

#include <cstdint>

namespace Tavik
{
    class LogServiceInterface;

    // Built on the stack for one log statement, after the call site has asked validMessage.
    // Each call formats one message into a stack buffer and logs it with a trailing newline.
    class LoggerOperator
    {
    public:
        // Characters of a formatted message that are kept; the newline follows them.
        static constexpr std::uint32_t MAX_MESSAGE_LENGTH = 2046;

    public:
        LoggerOperator( LogServiceInterface * _service, EMessageLevel _level, std::uint32_t _flag );

    public:
        LoggerOperator & operator () ( const char * _format, ... ) __attribute__((format( printf, 2, 3 )));

        // Passes a text that is already complete, newline included, unchanged.
        void logMessage( const char * _text, std::uint32_t _size ) const;

    private:
        LogServiceInterface * m_service;
        EMessageLevel m_level;
        std::uint32_t m_flag;
    };
}
