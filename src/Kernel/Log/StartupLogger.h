#pragma once

#include "Kernel/Log/LoggerBase.h"
#include "Foundation/String.h"

#include <cstdint>

namespace Tavik
{
    // Keeps the last lines logged while the program starts, so that a start that fails can tell
    // whoever started it why, not only a log file they may not know of. Text may come in bits
    // (a script's print, a traceback): a line ends at its line feed.
    class StartupLogger
        : public LoggerBase
    {
    public:
        static constexpr std::uint32_t MAX_LINES = 16;

        // A longer line is cut: it is meant to be read in a message box.
        static constexpr std::uint32_t MAX_LINE_LENGTH = 1024;

    public:
        StartupLogger();
        virtual ~StartupLogger();

    public:
        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override;
        void flush() override;

    public:
        // The last MAX_LINES lines, each ended by a line feed, after one that counts the lines
        // left out before them; a line still unended comes last. Empty when nothing came.
        String getText() const;

    protected:
        TVectorString m_lines;
        String m_unended;
        std::uint32_t m_leftOut;
    };
}
