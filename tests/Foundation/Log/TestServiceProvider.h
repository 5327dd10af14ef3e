/*
 * A single process-wide bundle of a ServiceProvider, a LogEngine registered on it as "LogService",
 * and a RecordingLogger attached to that engine. Tests pass provider() to the code under test,
 * then search or clear what the logger recorded. clear() empties only the recorded entries;
 * registrations stay for the whole run.
 */
#pragma once

#include "Foundation/Log/LogEngine.h"
#include "Foundation/Log/RecordingLogger.h"
#include "Foundation/ServiceProvider/ServiceProvider.h"

#include <string>

namespace Tavik
{
    // One provider with a log service and a recording logger for a whole test program: service
    // lookups are cached for the program's life, so every test must see the same services.
    class TestServiceProvider
    {
    public:
        static TestServiceProvider & get()
        {
            // Created with new and never deleted, so it is not destroyed at program exit.
            static TestServiceProvider * s_instance = new TestServiceProvider();

            return *s_instance;
        }

    public:
        ServiceProvider * provider()
        {
            return &m_provider;
        }

        bool hasMessage( const std::string & _text ) const
        {
            return this->countMessages( _text ) != 0;
        }

        size_t countMessages( const std::string & _text ) const
        {
            size_t count = 0;

            for( const RecordingLogger::Entry & entry : m_logger.entries )
            {
                // Matches substrings, so an entry counts whenever it contains _text anywhere.
                if( entry.text.find( _text ) != std::string::npos )
                {
                    ++count;
                }
            }

            return count;
        }

        const std::vector<RecordingLogger::Entry> & entries() const
        {
            return m_logger.entries;
        }

        void clear()
        {
            m_logger.entries.clear();
        }

    private:
        // The constructor body runs after all three members exist, so registering m_log and
        // m_logger by address here is in order.
        TestServiceProvider()
        {
            m_log.setVerboseLevel( static_cast<EMessageLevel>(7) );
            m_provider.registerService( "LogService", &m_log );
            m_log.registerLogger( &m_logger );
        }

    private:
        ServiceProvider m_provider;
        LogEngine m_log;
        RecordingLogger m_logger;
    };
}
