/*
 * A logger that keeps every message it receives as an entry with its level, flag and text, and
 * counts flush calls, so tests can inspect what was logged.
 */
#pragma once

#include "Foundation/Log/LoggerBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavik
{
    // A logger for tests: keeps what it receives; it accepts as every logger does.
    class RecordingLogger
        : public LoggerBase
    {
    public:
        struct Entry
        {
            EMessageLevel level;
            std::uint32_t flag;
            std::string text;
        };

    public:
        // Defaults to level 7 and every flag bit, written into LoggerBase's fields.
        explicit RecordingLogger( EMessageLevel _level = static_cast<EMessageLevel>(7), std::uint32_t _flag = ~0u )
        {
            m_verboseLevel = _level;
            m_verboseFlag = _flag;
        }

        ~RecordingLogger() = default;

    public:
        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override
        {
            // Copies exactly _size bytes, so the text does not need a terminator.
            entries.push_back( Entry{_level, _flag, std::string( _text, _size )} );
        }

        void flush() override
        {
            ++flushes;
        }

    public:
        std::vector<Entry> entries;
        std::uint32_t flushes = 0;
    };
}
