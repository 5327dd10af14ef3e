#include "Kernel/Log/LoggerOperator.h"

#include "Interface/Log/LogServiceInterface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Tavik
{
    namespace
    {
        // The complaint logged before the raw format text of a message that cannot be formatted.
        constexpr char s_invalidMessage[] = "LoggerOperator::operator invalid message :(\n";

        // Room for the longest raw format text that is still logged, its newline and a zero.
        constexpr std::uint32_t s_bufferSize = LoggerOperator::MAX_MESSAGE_LENGTH + 3;
    }

    LoggerOperator::LoggerOperator( LogServiceInterface * _service, EMessageLevel _level, std::uint32_t _flag )
        : m_service( _service )
        , m_level( _level )
        , m_flag( _flag )
    {
    }

    LoggerOperator & LoggerOperator::operator () ( const char * _format, ... )
    {
        char buffer[s_bufferSize];

        va_list args;
        va_start( args, _format );
        int size = std::vsnprintf( buffer, MAX_MESSAGE_LENGTH + 1, _format, args );
        va_end( args );

        if( size >= 0 )
        {
            std::uint32_t length = static_cast<std::uint32_t>(size);
            if( length > MAX_MESSAGE_LENGTH )
            {
                length = MAX_MESSAGE_LENGTH;
            }

            buffer[length] = '\n';
            buffer[length + 1] = '\0';

            this->logMessage( buffer, length + 1 );

            return *this;
        }

        // The zero that ends the literal stays out of the log.
        this->logMessage( s_invalidMessage, sizeof( s_invalidMessage ) - 1 );

        // Logging the format itself shows which statement failed; a very long one is dropped.
        std::size_t formatLength = std::strlen( _format );
        if( formatLength > MAX_MESSAGE_LENGTH + 1 )
        {
            return *this;
        }

        std::memcpy( buffer, _format, formatLength );
        buffer[formatLength] = '\n';
        buffer[formatLength + 1] = '\0';

        this->logMessage( buffer, static_cast<std::uint32_t>(formatLength + 1) );

        return *this;
    }

    void LoggerOperator::logMessage( const char * _text, std::uint32_t _size ) const
    {
        if( m_service == nullptr )
        {
            return;
        }

        m_service->logMessage( m_level, m_flag, _text, _size );
    }
}
