/*
 * Registers LogEngine as the "LogService" service and routes messages from the LOGGER macros to
 * the registered loggers. validMessage applies the engine's own threshold and flag mask.
 * logMessage counts each message per level and passes it to every logger whose own filter accepts
 * it.
 */
#include "Kernel/Log/LogEngine.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Interface/Log/LoggerInterface.h"

#include <algorithm>

SERVICE_FACTORY( LogService, Tavik::LogServiceInterface, Tavik::LogEngine )

namespace Tavik
{
    LogEngine::LogEngine()
        : m_verboseLevel( LM_ERROR )
        , m_verboseFlag( 0 )
        , m_countMessage{}
    {
    }

    LogEngine::~LogEngine()
    {
        std::lock_guard<std::recursive_mutex> lock( m_mutex );

        // Loggers are only flushed here, never deleted; their owners keep them.
        for( LoggerInterface * logger : m_loggers )
        {
            logger->flush();
        }
    }

    void LogEngine::setVerboseLevel( EMessageLevel _level )
    {
        m_verboseLevel = _level;
    }

    void LogEngine::setVerboseFlag( std::uint32_t _flag )
    {
        m_verboseFlag = _flag;
    }

    bool LogEngine::validMessage( EMessageLevel _level, std::uint32_t _flag ) const
    {
        // The flag test works like this: a mask of 0x6 accepts flag 0x4 and refuses 0x1.
        if( m_verboseLevel < _level )
        {
            return false;
        }

        if( _flag == 0 )
        {
            return true;
        }

        return (_flag & m_verboseFlag) != 0;
    }

    void LogEngine::logMessage( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size )
    {
        // logMessage does not check the engine's threshold, because the macros call validMessage
        // first. A direct caller gets its message delivered and counted.
        std::lock_guard<std::recursive_mutex> lock( m_mutex );

        // Levels outside the counters are still delivered, just not counted.
        if( _level >= 0 && static_cast<std::uint32_t>(_level) < COUNT_LEVELS )
        {
            ++m_countMessage[_level];
        }

        for( LoggerInterface * logger : m_loggers )
        {
            // Each logger filters again with its own threshold and mask, which LoggerBase starts
            // at LM_INFO and all flags.
            if( logger->validMessage( _level, _flag ) == false )
            {
                continue;
            }

            logger->log( _level, _flag, _text, _size );
        }
    }

    std::uint32_t LogEngine::getCountMessage( EMessageLevel _level ) const
    {
        // The range is checked before locking, so an out-of-range level returns 0 without taking
        // the mutex.
        if( _level < 0 || static_cast<std::uint32_t>(_level) >= COUNT_LEVELS )
        {
            return 0;
        }

        std::lock_guard<std::recursive_mutex> lock( m_mutex );

        return m_countMessage[_level];
    }

    bool LogEngine::registerLogger( LoggerInterface * _logger )
    {
        if( _logger == nullptr )
        {
            return false;
        }

        std::lock_guard<std::recursive_mutex> lock( m_mutex );

        // Registering the same pointer twice is refused, so no logger receives a message twice.
        if( std::find( m_loggers.begin(), m_loggers.end(), _logger ) != m_loggers.end() )
        {
            return false;
        }

        m_loggers.push_back( _logger );

        return true;
    }

    void LogEngine::unregisterLogger( LoggerInterface * _logger )
    {
        std::lock_guard<std::recursive_mutex> lock( m_mutex );

        TVectorLoggers::iterator it_found = std::find( m_loggers.begin(), m_loggers.end(), _logger );
        if( it_found == m_loggers.end() )
        {
            return;
        }

        // The flush comes before removal, so the logger's pending output is written while it is
        // still known here.
        _logger->flush();

        m_loggers.erase( it_found );
    }
}
