#pragma once

#include "Kernel/Log/LoggerBase.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Tavik
{
    // The tests' recording logger: keeps every line it receives, from any thread, with its level
    // and flag. It accepts as every logger does; by default it lets everything through.
    class TestLogger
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
        explicit TestLogger( EMessageLevel _level = static_cast<EMessageLevel>(7), std::uint32_t _flag = ~0u );
        ~TestLogger() = default;

    public:
        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override;
        void flush() override;

    public:
        // The lines logged since the last take, and forgets them.
        std::vector<std::string> take();

        // Forgets what was logged so far.
        void clear();

        // Whether a line logged since the last take contains _text.
        bool contains( const std::string & _text ) const;

        // Whether a line logged at _level since the last take contains _text.
        bool contains( EMessageLevel _level, const std::string & _text ) const;

        // How many lines logged since the last take contain _text.
        std::size_t count( const std::string & _text ) const;

        // The lines logged since the last take, joined, each with its own line break.
        std::string text() const;

        // What was logged since the last take, in order.
        std::vector<Entry> entries() const;

        // How often the logger was flushed.
        std::uint32_t flushes() const;

    private:
        mutable std::mutex m_mutex;
        std::vector<Entry> m_entries;
        std::uint32_t m_flushes;
    };
}
