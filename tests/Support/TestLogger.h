#pragma once

#include "Interface/LoggerInterface.h"

#include <mutex>
#include <string>
#include <vector>

namespace Tavik
{
    // Keeps every line it receives, from any thread.
    class TestLogger
        : public LoggerInterface
    {
    public:
        TestLogger() = default;
        ~TestLogger() = default;

    public:
        void setVerboseLevel( EMessageLevel _level ) override;
        void setVerboseFlag( std::uint32_t _flag ) override;
        bool validMessage( EMessageLevel _level, std::uint32_t _flag ) const override;
        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override;
        void flush() override;

    public:
        // The lines logged since the last take, and forgets them.
        std::vector<std::string> take();

        // Forgets what was logged so far.
        void clear();

        // Whether a line logged since the last take contains _text.
        bool contains( const std::string & _text ) const;

        // The same, for a line logged at _level.
        bool contains( EMessageLevel _level, const std::string & _text ) const;

    private:
        mutable std::mutex m_mutex;
        std::vector<std::string> m_lines;
        std::vector<EMessageLevel> m_levels;
    };
}
