#pragma once

#include "Interface/LoggerInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavik
{
    // A logger for tests: keeps what it receives, with the same acceptance rule as every logger.
    class RecordingLogger
        : public LoggerInterface
    {
    public:
        struct Entry
        {
            EMessageLevel level;
            std::uint32_t flag;
            std::string text;
        };

    public:
        explicit RecordingLogger( EMessageLevel _level = static_cast<EMessageLevel>(7), std::uint32_t _flag = ~0u )
            : m_verboseLevel( _level )
            , m_verboseFlag( _flag )
        {
        }

        ~RecordingLogger() = default;

    public:
        void setVerboseLevel( EMessageLevel _level ) override
        {
            m_verboseLevel = _level;
        }

        void setVerboseFlag( std::uint32_t _flag ) override
        {
            m_verboseFlag = _flag;
        }

        bool validMessage( EMessageLevel _level, std::uint32_t _flag ) const override
        {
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

        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override
        {
            entries.push_back( Entry{_level, _flag, std::string( _text, _size )} );
        }

        void flush() override
        {
            ++flushes;
        }

    public:
        std::vector<Entry> entries;
        std::uint32_t flushes = 0;

    private:
        EMessageLevel m_verboseLevel;
        std::uint32_t m_verboseFlag;
    };
}
