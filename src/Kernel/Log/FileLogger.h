#pragma once

#include "Kernel/Log/LoggerBase.h"
#include "Interface/File/OutputStreamInterface.h"

namespace Tavik
{
    // Writes every message it takes, byte for byte, to the log file's stream. The last reference
    // to the stream closes the file.
    class FileLogger
        : public LoggerBase
    {
    public:
        explicit FileLogger( const OutputStreamInterfacePtr & _stream );
        virtual ~FileLogger();

    public:
        void log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size ) override;
        void flush() override;

    protected:
        OutputStreamInterfacePtr m_stream;
    };
}
